#pragma once
// "房间费用追加": the check-out lines (all, or one stay's after a find), the category, amount
// and remark, and for goods a panel that stages lines from the goods list. Staged lines live
// in this window until an addition of goods commits them (addFee, fee_addition.h); a close
// forgets them. A committed addition re-reads the lines on the same line and the window stays
// open; a failed one closes it.

#include "platform/desk_window.h"
#include "roomdesk/inhouse/fee_addition.h"

#include <QString>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class KeyedLedgerModel;
class QSpinBox;
class QSqlQueryModel;
class QStandardItemModel;
class QTableView;
struct DeskServices;

class FeeAdditionWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit FeeAdditionWindow(DeskServices& services, QWidget* parent = nullptr);

    KeyedLedgerModel& lines() { return *m_lines; }
    QTableView& linesGrid() { return *m_linesGrid; }
    QWidget& goodsPanel() { return *m_goodsPanel; }

public slots:
    void find();
    void confirm();
    void stageGoods();
    void closeGoodsPanel();

protected:
    void showLogic() override;
    void closeLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildEntry();
    QWidget* buildGoodsPanel();
    QTableView* buildStagedGrid();
    // The lines read again; the current line kept by its key (a re-read, not an operator's move).
    void readLines(std::optional<qint64> keep);
    void selectLine(qint64 rid);
    void lineChanged();
    void categoryChosen();
    void goodsPicked();
    void showStagedLines();
    std::optional<qint64> currentLineKey() const;
    QVariant currentLineValue(const char* field) const;
    qint64 currentStayNumber() const;
    QString currentRoom() const;

    DeskServices& m_services;
    StagedGoods m_staged;
    std::optional<qint64> m_stayFilter;
    bool m_rereading = false;
    KeyedLedgerModel* m_lines = nullptr;
    QSqlQueryModel* m_goods = nullptr;
    QStandardItemModel* m_stagedLines = nullptr;
    QTableView* m_linesGrid = nullptr;
    QTableView* m_goodsGrid = nullptr;
    QSpinBox* m_findNumber = nullptr;
    QComboBox* m_category = nullptr;
    QDoubleSpinBox* m_amount = nullptr;
    QLineEdit* m_remark = nullptr;
    QWidget* m_goodsPanel = nullptr;
    QDoubleSpinBox* m_unitPrice = nullptr;
    QSpinBox* m_quantity = nullptr;
};
