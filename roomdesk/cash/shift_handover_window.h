#pragma once
// "交接班": the shift's figures, read at each showing, the report printed on its own, and the
// handover to the operator who identifies himself (ShiftHandover).

#include "platform/desk_window.h"
#include "roomdesk/cash/shift_figures.h"

#include <map>
#include <memory>

class KeyedQueryModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
struct DeskServices;

class ShiftHandoverWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit ShiftHandoverWindow(DeskServices& services, QWidget* parent = nullptr);
    ~ShiftHandoverWindow() override;

public slots:
    void printReport();
    void handOver();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* figureLabel(const char* name);
    void showFigures();
    // False, with the failure shown again, when this showing could not read the figures: the
    // handover and the report would stand on figures nobody saw, so both stay off (their
    // buttons disabled) until the window is opened again.
    bool figuresRead();

    DeskServices& m_services;
    ShiftFigures m_figures;
    QString m_figuresError;  // empty when the figures of this showing were read
    std::unique_ptr<KeyedQueryModel> m_goods;
    QTableView* m_goodsGrid = nullptr;
    std::map<QString, QLabel*> m_labels;
    QLineEdit* m_remark = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_handOverButton = nullptr;
};
