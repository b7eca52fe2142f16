#pragma once
// The customer display: a borderless window on a screen turned to the guest. The check-in
// window fills and shows its check-in panel, the check-out window its check-out panel; both
// panels start hidden. Texts are shown as the filling window words them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QTableWidget;

struct DisplayTable {
    QStringList headers;
    QList<QStringList> rows;
};

struct DisplayRoom {
    QString number;
    QString type;
    QString dayPrice;
    QString hourPrice;
    QByteArray picture;        // 房间图片 of the room's type
    QByteArray secondPicture;  // 房间图片二
};

class CustomerDisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit CustomerDisplayWindow(QWidget* parent = nullptr);

    // Check-in panel.
    void setPickedRooms(const DisplayTable& rooms);
    void setCurrentRoom(const DisplayRoom& room);
    void setRoomListText(const QString& text);
    void setDepositText(const QString& text);
    void showCheckInPanel();
    void hideCheckInPanel();
    bool isCheckInPanelShown() const;

    // Check-out panel.
    void setStayRooms(const DisplayTable& rooms);
    void setLeavingRooms(const DisplayTable& rooms);
    // Shows the information panel of a signed stay or of any other kind, with these lines.
    void setCheckOutInfo(bool signedStay, const QStringList& lines);
    void showCheckOutPanel();
    void hideCheckOutPanel();
    bool isCheckOutPanelShown() const;

private:
    QWidget* m_checkInPanel = nullptr;
    QTableWidget* m_pickedRooms = nullptr;
    QLabel* m_roomNumber = nullptr;
    QLabel* m_roomType = nullptr;
    QLabel* m_dayPrice = nullptr;
    QLabel* m_hourPrice = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_secondPicture = nullptr;
    QLabel* m_roomList = nullptr;
    QLabel* m_deposit = nullptr;

    QWidget* m_checkOutPanel = nullptr;
    QTableWidget* m_stayRooms = nullptr;
    QTableWidget* m_leavingRooms = nullptr;
    QGroupBox* m_cashInfo = nullptr;
    QGroupBox* m_signedInfo = nullptr;
    QLabel* m_cashInfoText = nullptr;
    QLabel* m_signedInfoText = nullptr;
};
