#pragma once
// The definition of each record query, one function per window.

#include "roomdesk/reports/record_query.h"

namespace RecordQuery {

QueryDef paymentKindChangeQuery();
QueryDef stayFeeChangeQuery();
QueryDef dataAdjustmentQuery();
QueryDef timeAdjustmentQuery();
QueryDef reservationHistoryQuery();
QueryDef depositTopUpQuery();
QueryDef roomChangeHistoryQuery();
QueryDef reprintLogQuery();
QueryDef loginLogQuery();
QueryDef shiftHandoverQuery();
QueryDef cashHandInQuery();
QueryDef feeAdditionQuery();
QueryDef keyCardReissueQuery();
QueryDef cashBookQuery();
QueryDef deskCollectedChargesQuery();
QueryDef guestArrivalDepartureQuery();
QueryDef checkInRecordsQuery();
QueryDef checkOutRecordsQuery();
QueryDef roomGoodsQuery();
QueryDef goodsRetailQuery();
QueryDef roomServiceQuery();
QueryDef cashServiceQuery();
QueryDef damageCompensationQuery();
// The flag lists: their grids and prints; their windows choose the rows by marking them.
QueryDef settlementListQuery();
QueryDef writeOffListQuery();
QueryDef repairRecordsQuery();
QueryDef stockInQuery();

}  // namespace RecordQuery
