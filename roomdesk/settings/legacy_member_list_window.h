#pragma once
// "会员设置": the front desk's older member-card list. A grid of the cards (never their
// passwords), a filter by card type, an entry group for a new card, delete and print.

#include "platform/desk_window.h"

#include <optional>

class GridPrinter;
class HotelDb;
class MessageService;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSqlQueryModel;
class QTableView;
class SystemClock;
struct DeskServices;

class LegacyMemberListWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit LegacyMemberListWindow(DeskServices& services, QWidget* parent = nullptr);

public slots:
    void filterByType();
    void addCard();
    void deleteCurrent();
    void printList();

protected:
    void showLogic() override;

private:
    QWidget* buildEntryGroup();
    void reloadGrid();
    void resetEntry();

    HotelDb& m_db;
    MessageService& m_messages;
    const SystemClock& m_clock;
    GridPrinter& m_printer;
    std::optional<QString> m_typeFilter;

    QComboBox* m_filterType = nullptr;
    QSqlQueryModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_cardNumber = nullptr;
    QComboBox* m_cardType = nullptr;
    QDoubleSpinBox* m_discount = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_documentKind = nullptr;
    QLineEdit* m_documentNumber = nullptr;
    QLineEdit* m_employer = nullptr;
    QLineEdit* m_note = nullptr;
};
