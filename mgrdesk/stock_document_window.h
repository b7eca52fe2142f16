/*
 * Shows one stock document being written and hands the clerk's input to a StockDocument that holds
 * the lines and the amount. The base class does all the work; each derived window only fixes the
 * StockKindId, from which texts, fields and signs follow. The two models feed the two grids and
 * are queried again after changes, using the order texts kept beside them.
 */
#pragma once
// The five stock document windows on one base: the goods list, the line being typed, the
// document's lines and its header fields; every rule is StockDocument's.

#include "mgrdesk/stock_documents.h"
#include "platform/desk_window.h"
#include "roomdesk/access/module_services.h"

#include <QSqlQueryModel>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTableView;

class StockDocumentWindow : public DeskWindow {
    Q_OBJECT
public:
    // The kind is fixed for the window's life; services is kept by reference and must outlive the
    // window.
    StockDocumentWindow(ModuleServices& services, StockKindId kind, QWidget* parent = nullptr);

protected:
    void showLogic() override;
    void closeLogic() override;

private:
    void addLine();
    void deleteLine();
    void registerDocument();
    void cancel();
    void lookUpHandler();
    // Also sets the paid box for kinds where it follows the amount.
    void showAmount(double amount);
    void showGoods();
    void showLines();

    ModuleServices& m_services;
    StockDocument m_document;
    // The models are declared before the grids because members are built in this order and the
    // grids are created on them.
    QSqlQueryModel m_goods;
    QSqlQueryModel m_lines;
    // These go into ORDER BY as they stand, so the column names carry their own quotes.
    QString m_goodsOrder = QStringLiteral("\"ID\"");
    QString m_linesOrder = QStringLiteral("\"rid\"");
    QTableView* m_goodsGrid;
    QTableView* m_linesGrid;
    QDoubleSpinBox* m_price;
    QDoubleSpinBox* m_quantity;
    QDoubleSpinBox* m_number;
    QLineEdit* m_handler;
    // Holds suppliers or the two loss and overflow types, and is hidden for kinds with neither.
    QComboBox* m_secondBox;
    QComboBox* m_store;
    QDoubleSpinBox* m_amount;
    QDoubleSpinBox* m_paid;
    QLineEdit* m_remark;
};

class PurchaseDocumentWindow : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit PurchaseDocumentWindow(ModuleServices& services, QWidget* parent = nullptr)
        : StockDocumentWindow(services, StockKindId::Purchase, parent)
    {
    }
};

class PurchaseReturnWindow : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit PurchaseReturnWindow(ModuleServices& services, QWidget* parent = nullptr)
        : StockDocumentWindow(services, StockKindId::Return, parent)
    {
    }
};

class StockLossOverflowWindow : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit StockLossOverflowWindow(ModuleServices& services, QWidget* parent = nullptr)
        : StockDocumentWindow(services, StockKindId::LossOverflow, parent)
    {
    }
};

class StockTransferWindow : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit StockTransferWindow(ModuleServices& services, QWidget* parent = nullptr)
        : StockDocumentWindow(services, StockKindId::Transfer, parent)
    {
    }
};

class StockIssueWindow : public StockDocumentWindow {
    Q_OBJECT
public:
    explicit StockIssueWindow(ModuleServices& services, QWidget* parent = nullptr)
        : StockDocumentWindow(services, StockKindId::Issue, parent)
    {
    }
};
