#pragma once
// "维修登记": the end of the repair of the board's current repair room (EndRepair). Each showing
// looks up the room's open repair record; without one the confirm stays disabled. Each close
// has the board read again.

#include "platform/desk_window.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct DeskServices;

class RepairCompletionWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit RepairCompletionWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void confirm();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildTargetGroup();

    DeskServices& m_services;
    QString m_room;
    qint64 m_repairRid = 0;
    QLabel* m_roomLabel = nullptr;
    QLabel* m_reportedLabel = nullptr;
    QLineEdit* m_fault = nullptr;
    QLineEdit* m_note = nullptr;
    QLineEdit* m_repairer = nullptr;
    QDoubleSpinBox* m_cost = nullptr;
    QRadioButton* m_toClean = nullptr;
    QRadioButton* m_toCleaning = nullptr;
    QPushButton* m_confirm = nullptr;
};
