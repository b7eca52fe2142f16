#pragma once
// The record-query windows that are their definition alone.

#include "roomdesk/reports/record_query_defs.h"
#include "roomdesk/reports/record_query_window.h"

// The payment-kind and billing changes between two times.
class PaymentKindChangeQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit PaymentKindChangeQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::paymentKindChangeQuery(), parent)
    {
    }
};

// Check-outs whose days or room fee were changed.
class StayFeeChangeQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit StayFeeChangeQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::stayFeeChangeQuery(), parent)
    {
    }
};

// The data adjustments between two times.
class DataAdjustmentQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit DataAdjustmentQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::dataAdjustmentQuery(), parent)
    {
    }
};

// The check-in and check-out time corrections.
class TimeAdjustmentQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit TimeAdjustmentQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::timeAdjustmentQuery(), parent)
    {
    }
};

// Reservations by the time they were taken.
class ReservationHistoryQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit ReservationHistoryQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::reservationHistoryQuery(), parent)
    {
    }
};

// Deposit top-ups by time or by document.
class DepositTopUpQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit DepositTopUpQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::depositTopUpQuery(), parent)
    {
    }
};

// Room changes by time or by document.
class RoomChangeHistoryQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit RoomChangeHistoryQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::roomChangeHistoryQuery(), parent)
    {
    }
};

// The reprints of slips and bills.
class ReprintLogQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit ReprintLogQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::reprintLogQuery(), parent)
    {
    }
};

// The logins of every program.
class LoginLogQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit LoginLogQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::loginLogQuery(), parent)
    {
    }
};

// The shift handovers.
class ShiftHandoverQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit ShiftHandoverQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::shiftHandoverQuery(), parent)
    {
    }
};

// The cash hand-ins.
class CashHandInQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit CashHandInQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::cashHandInQuery(), parent)
    {
    }
};

// The fees added to rooms.
class FeeAdditionQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit FeeAdditionQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::feeAdditionQuery(), parent)
    {
    }
};

// The key cards made again.
class KeyCardReissueQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit KeyCardReissueQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::keyCardReissueQuery(), parent)
    {
    }
};

// The cash book by time or by document.
class CashBookQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit CashBookQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::cashBookQuery(), parent)
    {
    }
};

// The check-in records.
class CheckInRecordsQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit CheckInRecordsQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::checkInRecordsQuery(), parent)
    {
    }
};

// The check-out records.
class CheckOutRecordsQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit CheckOutRecordsQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::checkOutRecordsQuery(), parent)
    {
    }
};

// Goods sold to rooms and at the desk.
class RoomGoodsQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit RoomGoodsQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::roomGoodsQuery(), parent)
    {
    }
};

// Goods sold at the desk (document 888).
class GoodsRetailQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit GoodsRetailQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::goodsRetailQuery(), parent)
    {
    }
};

// Services sold to rooms and at the desk.
class RoomServiceQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit RoomServiceQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::roomServiceQuery(), parent)
    {
    }
};

// Services sold for cash at the desk (document 777).
class CashServiceQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit CashServiceQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::cashServiceQuery(), parent)
    {
    }
};

// The damage compensations.
class DamageCompensationQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit DamageCompensationQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::damageCompensationQuery(), parent)
    {
    }
};

// Repairs by report time, repair time or room.
class RepairRecordsQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit RepairRecordsQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::repairRecordsQuery(), parent)
    {
    }
};

// Goods taken into stock.
class StockInQueryWindow : public RecordQueryWindow {
    Q_OBJECT
public:
    explicit StockInQueryWindow(DeskServices& services, QWidget* parent = nullptr)
        : RecordQueryWindow(services, RecordQuery::stockInQuery(), parent)
    {
    }
};
