#pragma once
// memberdesk's main window "会员管理": the card grid, the entry of a new card, the query bar,
// the openers of the card windows and lists, and the refresh every five seconds that keeps
// the filter, the sort and the current card (by its key). A refresh that cannot read the cards
// (the database server away) says so once, in the window, until a refresh reads them again.

#include "memberdesk/member_cards.h"
#include "memberdesk/member_grid_widget.h"
#include "platform/keyed_query_model.h"
#include "roomdesk/access/module_main_window.h"

#include <QTimer>

class CardReaderPortDialog;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class MemberDeskMainWindow : public ModuleMainWindow {
    Q_OBJECT
public:
    explicit MemberDeskMainWindow(ModuleServices& services, QWidget* parent = nullptr);

    KeyedQueryModel& cards() { return m_cards; }
    QTimer& refreshTimer() { return m_refresh; }
    CardReaderPortDialog& readerPortDialog() { return *m_readerPort; }
    int readerPortIndex() const { return m_readerPortIndex; }
    // One refresh, as the timer runs it.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readCards(const std::optional<QVariantList>& filterValues = std::nullopt);
    void keepCard(const QVariant& key);
    void holdCard(const QVariant& key);
    void fillTypes();
    void readReaderPortIndex();
    NewCard entry() const;
    void showEntry(const NewCard& card);
    void issue();
    void remove();
    void query();
    void openCardWindow(const QString& windowId, const QString& kind, const QString& notKindText);
    void openCardTypes();

    KeyedQueryModel m_cards;
    MemberGrid<KeyedQueryModel> m_grid;
    QTimer m_refresh;
    int m_readerPortIndex = 0;
    CardReaderPortDialog* m_readerPort;

    QLineEdit* m_number;
    QComboBox* m_kind;
    QComboBox* m_type;
    QDoubleSpinBox* m_roomDiscount;
    QDoubleSpinBox* m_cateringDiscount;
    QDoubleSpinBox* m_bathDiscount;
    QLineEdit* m_name;
    QRadioButton* m_male;
    QRadioButton* m_female;
    QLineEdit* m_phone;
    QLineEdit* m_address;
    QComboBox* m_documentKind;
    QLineEdit* m_documentNumber;

    QCheckBox* m_byKind;
    QComboBox* m_queryKind;
    QCheckBox* m_byDate;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QCheckBox* m_byName;
    QLineEdit* m_queryName;
    QCheckBox* m_byNumber;
    QLineEdit* m_queryNumber;
    QLabel* m_refreshFailure;
};
