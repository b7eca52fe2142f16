#pragma once
// "随住客人资料登记": the further guests of a stay. The open stays as tiles across the top
// (starting on the board's current stay), the history rows of the current stay below them,
// the entry panel with its guest-history picker, and the buttons. Adding and deleting are
// companion_guests.h; the look-ups are the check-in window's (check_in_form.h).
//
// The date and time pickers follow the current stay's 开房时间 at showing, after an add and
// on every change or click of a stay, never on a mere mouse movement: a time the operator
// picked stays until then.

#include "platform/desk_window.h"
#include "roomdesk/checkin/check_in_form.h"

#include <optional>
#include <vector>

class BoardView;
class HotelDb;
class MessageService;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QListView;
class QRadioButton;
class QTableView;
class QTableWidget;
class QTimeEdit;
struct DeskServices;

class CompanionGuestsWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit CompanionGuestsWindow(DeskServices& services, QWidget* parent = nullptr);

    // 业务单编号 of the current stay tile.
    std::optional<qint64> currentStay() const;
    QTableView& historyGrid() { return *m_historyGrid; }
    QListView& stayTiles() { return *m_stayTiles; }

public slots:
    void addCompanion();
    void deleteSelected();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEntryPanel();
    void buildHistoryPicker();
    void rereadStays();
    void stayChanged();
    void setPickersToStay();
    void resetEntries();
    void nameChanged(const QString& name);
    void takeHistoryRow(int row);
    void documentNumberChanged(const QString& number);
    void showFailure(const char* step, const QString& error);

    HotelDb& m_db;
    DeskServices& m_services;
    MessageService& m_messages;
    std::vector<GuestHistoryRow> m_guestHistory;

    BoardView* m_stays = nullptr;
    BoardView* m_history = nullptr;
    QListView* m_stayTiles = nullptr;
    QTableView* m_historyGrid = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_documentKind = nullptr;
    QLineEdit* m_documentNumber = nullptr;
    QRadioButton* m_male = nullptr;
    QRadioButton* m_female = nullptr;
    QComboBox* m_nativePlace = nullptr;
    QLineEdit* m_address = nullptr;
    QDateEdit* m_arrivalDate = nullptr;
    QTimeEdit* m_arrivalTime = nullptr;
    QFrame* m_pickerPanel = nullptr;
    QTableWidget* m_pickerGrid = nullptr;
};
