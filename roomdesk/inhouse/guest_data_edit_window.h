#pragma once
// "在住客人基本资料修改": the stays in house as tiles, the main guest's entries of the current
// stay, and the save (saveStayGuestData, guest_data_edit.h). The entries load when the window
// opens and when the current stay changes by a click or a key, never on a mouse movement, so
// typed entries stay until they are saved or another stay is chosen.

#include "platform/desk_window.h"
#include "roomdesk/inhouse/guest_data_edit.h"

class BoardView;
class QComboBox;
class QLineEdit;
class QListView;
class QRadioButton;
struct DeskServices;

class GuestDataEditWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit GuestDataEditWindow(DeskServices& services, QWidget* parent = nullptr);

    std::optional<qint64> currentStay() const;
    QListView& stayTiles() { return *m_stayTiles; }

public slots:
    void save();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildEntries();
    void load(const QString& roomNumber, GuestDataLoad how);
    void showEntries(const StayGuestData& data);
    StayGuestData entries() const;
    void stayChosen(int row);

    DeskServices& m_services;
    BoardView* m_stays = nullptr;
    QListView* m_stayTiles = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_documentKind = nullptr;
    QLineEdit* m_documentNumber = nullptr;
    QRadioButton* m_male = nullptr;
    QRadioButton* m_female = nullptr;
    QComboBox* m_nativePlace = nullptr;
    QComboBox* m_guestKind = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_remark = nullptr;
    bool m_placing = false;  // the window itself moves the current stay
};
