#pragma once
// The three movement lists: a grid of the table, a date-time query and an exact card query
// (each replaces the other), a title-click sort and a print titled with the caption. The
// filter lives in the window, so it holds across closing and reopening.

#include "memberdesk/card_movement_lists.h"
#include "memberdesk/member_grid_widget.h"
#include "platform/desk_window.h"
#include "platform/keyed_ledger_model.h"
#include "roomdesk/access/module_services.h"

class QDateEdit;
class QLineEdit;

class MovementListWindow : public DeskWindow {
    Q_OBJECT
public:
    KeyedLedgerModel& rows() { return m_rows; }

protected:
    MovementListWindow(ModuleServices& services, QWidget* parent, MovementKind kind, const QString& caption);

    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void query(const QVariantList& values);

    ModuleServices& m_services;
    KeyedLedgerModel m_rows;
    MemberGrid<KeyedLedgerModel> m_grid;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_card;
};

class StoredValueRecordsWindow : public MovementListWindow {
    Q_OBJECT
public:
    explicit StoredValueRecordsWindow(ModuleServices& services, QWidget* parent = nullptr);
};

class PointsRecordsWindow : public MovementListWindow {
    Q_OBJECT
public:
    explicit PointsRecordsWindow(ModuleServices& services, QWidget* parent = nullptr);
};

class UseCountRecordsWindow : public MovementListWindow {
    Q_OBJECT
public:
    explicit UseCountRecordsWindow(ModuleServices& services, QWidget* parent = nullptr);
};
