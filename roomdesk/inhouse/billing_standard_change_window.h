#pragma once
// "在住房间计时计费标准变更": the occupied rooms as tiles, the picked room's current terms, and
// the new mode, price and package. The confirm is changeBillingStandard
// (billing_standard_change.h); a committed change has the room states recounted and the boxes
// refreshed from the changed row, and the window stays open; a failed one closes it.

#include "platform/desk_window.h"
#include "roomdesk/inhouse/billing_standard_change.h"

#include <QString>
#include <map>

class BoardView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListView;
struct DeskServices;

class BillingStandardChangeWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit BillingStandardChangeWindow(DeskServices& services, QWidget* parent = nullptr);

    BoardView& rooms() { return *m_rooms; }

public slots:
    void confirm();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildCurrentTerms();
    QWidget* buildChange();
    void roomPicked(int row);
    // The room's row read again; the boxes as the rule for a showing or a pick sets them.
    void readRoom(bool showing);
    void showBoxes(const BillingBoxes& boxes);
    BillingBoxes boxes() const;
    void modeChosen();
    void packageChosen(int package);
    QString currentRoom() const;

    DeskServices& m_services;
    BoardView* m_rooms = nullptr;
    QListView* m_roomTiles = nullptr;
    BillingRoom m_room;
    std::map<QString, QLabel*> m_terms;  // by field
    QComboBox* m_mode = nullptr;
    QDoubleSpinBox* m_price = nullptr;
    QLabel* m_packageLabel = nullptr;
    QComboBox* m_package = nullptr;
    bool m_filling = false;  // the boxes are being set from the rule, not by the operator
};
