#pragma once
// "历史客人资料": the guest master with its title-click sort and exact name search, the
// current guest's photo, the rooms of the first stay under the guest's name, and the marks.
// The marks load from the current guest whenever it changes (the window's opening, a search,
// a sort, a click or a key), so a save never puts the marks of another guest on it unseen.

#include "platform/desk_window.h"

#include <optional>

class BoardView;
class KeyedLedgerModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
struct DeskServices;

class GuestHistoryWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit GuestHistoryWindow(DeskServices& services, QWidget* parent = nullptr);

    // rid of the current guest.
    std::optional<qint64> currentGuest() const;

public slots:
    void search();
    void saveMarks();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildMarks();
    void showGuests(const QVariantList& filter);
    void placeGridRow();
    void guestChanged();

    DeskServices& m_services;
    KeyedLedgerModel* m_guests = nullptr;
    BoardView* m_records = nullptr;
    QTableView* m_guestGrid = nullptr;
    QTableView* m_recordGrid = nullptr;
    QLabel* m_photo = nullptr;
    QLineEdit* m_searchName = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_habits = nullptr;
};
