#pragma once
// "清洁房间记录查询": every cleaning record, or one cleaner's between two times; a correction of
// the selected record once an administrator confirmed it (the correction writes the record the
// panel was filled from); the list printed through the grid printer.

#include "platform/desk_window.h"
#include "roomdesk/core/permission_confirm.h"

#include <memory>

class KeyedLedgerModel;
class PermissionConfirmDialog;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QTableView;
class QTimeEdit;
struct DeskServices;

class CleaningRecordsQueryWindow : public DeskWindow, public PermissionOpener {
    Q_OBJECT
public:
    explicit CleaningRecordsQueryWindow(DeskServices& services, QWidget* parent = nullptr);
    ~CleaningRecordsQueryWindow() override;

    KeyedLedgerModel& records() { return *m_records; }
    QTableView& grid() { return *m_grid; }
    PermissionConfirmDialog& permissionDialog() { return *m_permission; }

    void permissionConfirmed(ConfirmTrigger trigger) override;
    void permissionWindowClosed() override;

public slots:
    void query();
    void askToCorrect();
    void saveCorrection();
    void printList();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildQueryPanel();
    QGroupBox* buildCorrectionPanel();
    void showRows(const QVariantList& filter);

    DeskServices& m_services;
    KeyedLedgerModel* m_records = nullptr;
    QTableView* m_grid = nullptr;
    // A window of its own, not a child: this window is disabled while it is open.
    std::unique_ptr<PermissionConfirmDialog> m_permission;
    QComboBox* m_cleaner = nullptr;
    QDateEdit* m_fromDate = nullptr;
    QTimeEdit* m_fromTime = nullptr;
    QDateEdit* m_toDate = nullptr;
    QTimeEdit* m_toTime = nullptr;
    QGroupBox* m_correction = nullptr;
    qint64 m_correctionRid = 0;
    QComboBox* m_correctCleaner = nullptr;
    QLineEdit* m_correctRoom = nullptr;
    QDateEdit* m_correctDate = nullptr;
    QTimeEdit* m_correctTime = nullptr;
    QDoubleSpinBox* m_correctWage = nullptr;
    QLineEdit* m_correctNote = nullptr;
};
