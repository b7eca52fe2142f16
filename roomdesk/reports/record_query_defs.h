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
QueryDef repairRecordsQuery();
QueryDef stockInQuery();

}  // namespace RecordQuery
