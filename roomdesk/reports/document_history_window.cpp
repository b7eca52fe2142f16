/*
 * Lets the user look up one document and fills cards for its rooms, a guest panel and an event
 * memo from a single readDocumentHistory() call. Opening clears the view, then takes a number from
 * the opener or from the handed-stay callback and runs the query at once; with neither, it waits
 * for input. The number box is the one source query() reads, whichever way the number arrived.
 * Results are drawn after the read has succeeded, so a failed one leaves the screen as it was.
 */
#include "roomdesk/reports/document_history_window.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/named_widget.h"
#include "platform/text_format.h"
#include "roomdesk/desk/desk_services.h"
#include "roomdesk/reports/document_history.h"
#include "schema/database.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

// Guest panel: caption and rzjl column, in screen order.
const std::pair<const char*, const char*> kGuestFields[] = {
    {"客人姓名：     ", "客人姓名"}, {"证件类型：", "证件类型"},       {"证件号码：", "证件号码"},
    {"地        址：    ", "地址"}, {"付款方式：", "付款方式"},       {"会员卡号：       ", "会员卡号"},
    {"签单单位：       ", "签单单位"}, {"性        质：       ", "性质"},
};

// Returns the stored text unchanged, so times on the cards keep a midnight part that the memo
// lines drop.
QString field(const QVariantMap& row, const char* column)
{
    return row.value(QString::fromUtf8(column)).toString();
}

// NULL converts to 0, so an unset fee appears on the card as a zero.
QString amount(const QVariantMap& row, const char* column)
{
    return numberText(row.value(QString::fromUtf8(column)).toDouble());
}

// The cards are for display: without selection or focus, clicking one does not take the keyboard
// away from the number box.
QListWidget* cardList(QWidget* parent, const char* name)
{
    auto* list = named(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}

QGroupBox* panel(QWidget* parent, const char* name, const QString& title, QWidget* content)
{
    auto* box = named(new QGroupBox(title, parent), name);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

}  // namespace

// handedStay may be an empty function; showLogic() tests it before the call.
DocumentHistoryWindow::DocumentHistoryWindow(DeskServices& services, HandedStay handedStay, QWidget* parent)
    : DeskWindow(services.host, parent),
      m_services(services),
      m_handedStay(std::move(handedStay))
{
    setWindowTitle(QStringLiteral("业务单实时查询"));

    // A spin box holds an int, which sets the upper limit here.
    m_number = wholeNumberBox(this, "numberBox", 0, std::numeric_limits<int>::max());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请输入业务单编号：       "), this));
    top->addWidget(m_number);
    top->addWidget(rowButton(this, {"queryButton", QStringLiteral(" 查 询  &S"), [this] { query(); }}));
    top->addWidget(rowButton(this, {"closeButton", QStringLiteral("  返    回  &C"), [this] { host().close(*this); }}));
    top->addStretch();

    m_inHouseCards = cardList(this, "inHouseCards");
    m_checkedOutCards = cardList(this, "checkedOutCards");
    m_memo = named(new QPlainTextEdit(this), "eventMemo");
    m_memo->setReadOnly(true);

    auto* left = new QVBoxLayout;
    left->addWidget(panel(this, "inHousePanel", QStringLiteral("业务单现在住客房"), m_inHouseCards));
    left->addWidget(panel(this, "checkedOutPanel", QStringLiteral("业务单已退客房"), m_checkedOutCards));
    auto* right = new QVBoxLayout;
    right->addWidget(panel(this, "guestPanel", QStringLiteral("业务单客人资料"), buildGuestPanel()));
    right->addWidget(panel(this, "eventPanel", QStringLiteral("业务单相关操作事件"), m_memo), 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(1000, 640);
}

// Also creates the number and count labels, so it has to run in the constructor, before the first
// resetView() dereferences them. The guest fields sit in a widget of their own so that they can be
// hidden while the counts stay visible.
QWidget* DocumentHistoryWindow::buildGuestPanel()
{
    auto* content = new QWidget(this);
    auto* form = new QFormLayout(content);
    m_numberLabel = named(new QLabel(content), "numberLabel");
    m_roomCount = named(new QLabel(content), "roomCount");
    m_inHouseCount = named(new QLabel(content), "inHouseCount");
    m_checkedOutCount = named(new QLabel(content), "checkedOutCount");
    form->addRow(m_numberLabel);
    form->addRow(QStringLiteral("此业务单房间数：     "), m_roomCount);
    form->addRow(QStringLiteral("在住房间：     "), m_inHouseCount);
    form->addRow(QStringLiteral("已退房间：     "), m_checkedOutCount);
    m_guestPanel = named(new QWidget(content), "guestFields");
    auto* guestForm = new QFormLayout(m_guestPanel);
    for (const auto& [caption, column] : kGuestFields) {
        auto* label = named(new QLabel(m_guestPanel), QString::fromUtf8(column));
        // Keyed by the database column, which is how query() finds each label's value; one more
        // entry in kGuestFields is enough to show another check-in column.
        m_guestFields[QString::fromUtf8(column)] = label;
        guestForm->addRow(QString::fromUtf8(caption), label);
    }
    form->addRow(m_guestPanel);
    return content;
}

// Wraps the argument in a second optional. The outer level records that an opener called, the
// inner one whether it had a number: passing nullopt still counts as given, so showLogic() does
// not fall back to the handed stay and waits for input.
void DocumentHistoryWindow::setDocumentToShow(std::optional<qint64> number)
{
    m_given = number;
}

// Hides the cards and guest fields without emptying them, since query() overwrites their contents
// before showing them again. The memo is left to the caller: showLogic() clears it, the not-found
// path does not.
void DocumentHistoryWindow::resetView()
{
    m_guestPanel->hide();
    m_numberLabel->clear();
    for (QLabel* count : {m_roomCount, m_inHouseCount, m_checkedOutCount})
        count->setText(QStringLiteral("0"));
    m_inHouseCards->hide();
    m_checkedOutCards->hide();
}

void DocumentHistoryWindow::showLogic()
{
    resetView();
    m_memo->clear();
    std::optional<qint64> number;
    if (m_given) {
        number = *m_given;  // the opener's own number wins for this opening
        // Used once: the next opening without a call to setDocumentToShow() goes back to the
        // handed stay.
        m_given.reset();
    } else if (const QString handed = m_handedStay ? m_handedStay() : QString(); !handed.isEmpty()) {
        number = handed.toLongLong();
    }
    m_number->setFocus();
    if (!number)
        return;
    // Must precede query(), which reads the number back from the box.
    m_number->setValue(int(*number));
    query();
}

void DocumentHistoryWindow::query()
{
    const qint64 number = m_number->value();
    const DocumentHistory history = readDocumentHistory(m_services.db.main(), number);
    // Tested before found, because a failed read also leaves found false and would otherwise be
    // announced as an unknown number.
    if (!history.error.isEmpty()) {
        reportDatabaseFailure(m_services.messages, QStringLiteral("document history"), history.error);
        return;
    }
    if (!history.found) {
        m_services.messages.info(DocumentHistoryText::notFound);
        resetView();  // the memo keeps its text
        return;
    }
    m_numberLabel->setText(QString::number(number));
    // A column missing from the row yields an empty text, so nothing of the previous guest remains
    // in a label.
    for (const auto& [column, label] : m_guestFields)
        label->setText(history.guest.value(column).toString());
    m_guestPanel->show();

    m_inHouseCards->clear();
    for (const QVariantMap& row : history.inHouse)
        m_inHouseCards->addItem(field(row, "所开房间号") + QStringLiteral("\n入住时间：   ") + field(row, "开房时间") +
                                QStringLiteral("\n开房价：   ") + amount(row, "开房价") +
                                QStringLiteral("\n计费方式：   ") + field(row, "计费方式"));
    m_checkedOutCards->clear();
    for (const QVariantMap& row : history.checkedOut)
        m_checkedOutCards->addItem(
            field(row, "房间号") + QStringLiteral("\n入住：   ") + field(row, "开房时间") + QStringLiteral("\n退房：   ") +
            field(row, "退房时间") + QStringLiteral("\n房费：   ") + amount(row, "房费") +
            QStringLiteral("\n电话费：   ") + amount(row, "电话费") + QStringLiteral("\n商品费：   ") +
            amount(row, "房间消费商品价") + QStringLiteral("\n赔偿费：   ") + amount(row, "房间设施损坏赔偿") +
            QStringLiteral("\n本房总费用：   ") + amount(row, "应收款"));
    // A grid shown by an earlier query stays shown, though empty.
    if (!history.inHouse.empty())
        m_inHouseCards->show();
    // Shown just when there are rows, so a first query for a document with no checked-out rooms
    // leaves this list hidden.
    if (!history.checkedOut.empty())
        m_checkedOutCards->show();
    m_roomCount->setText(QString::number(history.roomCount));
    m_inHouseCount->setText(QString::number(history.inHouseCount));
    m_checkedOutCount->setText(QString::number(history.checkedOutCount));
    m_memo->setPlainText(history.memo.join(QLatin1Char('\n')));
}

// Enter runs the query and Escape closes the window; both return early so the base class does not
// handle the same key again.
void DocumentHistoryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        host().close(*this);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        query();
        return;
    }
    DeskWindow::keyPressEvent(event);
}
