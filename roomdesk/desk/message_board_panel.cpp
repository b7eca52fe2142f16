/*
 * Shows the stored messages in a table and lets the operator send, delete, clear, print and jump
 * to either end. Every change goes to the database first and comes back through reload(), so the
 * table never holds a message that was not read from there. reload() also carries the selection
 * over by message key, because row numbers shift when messages come and go. The current index of
 * the view is the only record of the selection.
 */
#include "roomdesk/desk/message_board_panel.h"

#include "platform/database_failure.h"
#include "platform/form_widgets.h"
#include "platform/message_service.h"
#include "platform/system_clock.h"
#include "roomdesk/core/desk_session.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

// A flat, display-only table over the last list read. Column numbers are fixed by data(), and the
// titles, the column widths and the print columns follow the same order.
class MessageBoardModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the view drop its current index, so the caller has to read the selection
    // before this call and select a row after it.
    void setMessages(std::vector<BoardMessage> messages)
    {
        beginResetModel();
        m_messages = std::move(messages);
        endResetModel();
    }
    const std::vector<BoardMessage>& messages() const { return m_messages; }

    // Zero below a valid parent, as a table model requires: its cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_messages.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const BoardMessage& message = m_messages.at(size_t(index.row()));
        switch (index.column()) {
        case 0: return message.time;
        case 1: return message.author;
        case 2: return message.kind;
        case 3: return message.text;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const QStringList titles{QStringLiteral("时间"), QStringLiteral("留言人"), QStringLiteral("性质"),
                                        QStringLiteral("内容")};
        // value() gives an empty text for a section past the fourth instead of failing.
        return titles.value(section);
    }

private:
    std::vector<BoardMessage> m_messages;
};

MessageBoardPanel::MessageBoardPanel(QSqlDatabase main, DeskSession& session, const SystemClock& clock,
                                     MessageService& messages, QWidget* parent)
    : QGroupBox(QStringLiteral(" 留 言 板 "), parent),
      m_main(std::move(main)),
      m_session(session),
      m_clock(clock),
      m_messages(messages)
{
    m_model = new MessageBoardModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("messageGrid"));
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(22);
    // The first three columns get fixed widths below; the message text takes the width that is
    // left.
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(0, 140);
    m_view->setColumnWidth(1, 80);
    m_view->setColumnWidth(2, 50);

    m_entry = new QLineEdit(MessageBoardText::placeholder, this);
    m_entry->setObjectName(QStringLiteral("messageEntry"));
    // The line edit has no signal for gaining focus, so the panel watches its events to clear the
    // placeholder.
    m_entry->installEventFilter(this);
    m_normal = new QRadioButton(QStringLiteral("普 通      "), this);
    m_normal->setObjectName(QStringLiteral("normalChoice"));
    // Both radio buttons have the panel as parent and so exclude each other: checking this one
    // unchecks the urgent one, which send() relies on.
    m_normal->setChecked(true);
    m_urgent = new QRadioButton(QStringLiteral("紧 急          "), this);
    m_urgent->setObjectName(QStringLiteral("urgentChoice"));
    QPushButton* sendButton = rowButton(this, {"sendButton", QStringLiteral(" 发 送  &V"), [this] { send(); }});
    QVBoxLayout* buttons = buttonColumn(this, {{"clearButton", QStringLiteral("清 除 全 部"), [this] { clearAll(); }},
                                               {"printButton", QStringLiteral("打 印"),
                                                [this] {
                                                    // Looked up at the click, so the hook may be set or
                                                    // replaced after the panel is built.
                                                    if (m_print)
                                                        m_print();
                                                }},
                                               {"topButton", QStringLiteral("顶 端"), [this] { goToFirst(); }},
                                               {"bottomButton", QStringLiteral("底 端"), [this] { goToLast(); }},
                                               {"deleteButton", QStringLiteral("删除本行留言"), [this] { deleteCurrent(); }}});
    buttons->addStretch();

    connect(m_entry, &QLineEdit::returnPressed, this, &MessageBoardPanel::send);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_view, 1);
    listRow->addLayout(buttons);
    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(m_entry, 1);
    entryRow->addWidget(m_normal);
    entryRow->addWidget(m_urgent);
    entryRow->addWidget(sendButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listRow, 1);
    layout->addLayout(entryRow);
}

// The key of the current row, or nothing when no row is current. The row is checked against the
// list before it is used as an index.
std::optional<qint64> MessageBoardPanel::selectedKey() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || current.row() >= int(m_model->messages().size()))
        return std::nullopt;
    return m_model->messages().at(size_t(current.row())).key;
}

// Order matters here: the selected key is read before the model is reset, and the row to select is
// worked out before m_newestSeen moves on and before the list is moved away.
void MessageBoardPanel::reload()
{
    const std::optional<qint64> selected = selectedKey();
    Result<std::vector<BoardMessage>> load = loadMessageBoard(m_main);
    if (!load.ok()) {
        // A failed read leaves the old list and its selection in place.
        reportDatabaseFailure(m_messages, QStringLiteral("message board: reload"), load.error);
        return;
    }
    std::vector<BoardMessage>& messages = load.value;
    // Unchanged: leave the list alone, so the operator's scrolling is not undone.
    if (messages == m_model->messages() && (selected || messages.empty()))
        return;
    // Compared with the newest key of earlier reloads; after the update below, a message that has
    // just arrived would no longer count as new.
    const int row = rowAfterReload(messages, selected, m_newestSeen);
    if (!messages.empty())
        m_newestSeen = std::max(m_newestSeen, messages.back().key);
    m_model->setMessages(std::move(messages));
    selectRow(row);
}

// A refused or failed send returns early and keeps the text and the urgency, so the operator can
// try again.
void MessageBoardPanel::send()
{
    if (!sendBoardMessage(m_main, m_entry->text(), m_urgent->isChecked(), m_session.operatorTag(), m_clock.now(),
                          m_messages))
        return;
    m_entry->clear();
    m_normal->setChecked(true);
    // A click on the send button may have taken the focus; this returns it for the next message.
    m_entry->setFocus();
    reload();
}

// The operator's level goes along with the request, and the list is read again only when the
// clearing reports success.
void MessageBoardPanel::clearAll()
{
    if (clearMessageBoard(m_main, m_session.operatorLevel(), m_messages))
        reload();
}

// Passes the key, not the row, so the deletion hits the chosen message even if the stored list has
// changed since the last reload. Without a selection an empty key is passed on.
void MessageBoardPanel::deleteCurrent()
{
    if (deleteBoardMessage(m_main, m_session.operatorLevel(), selectedKey(), m_messages))
        reload();
}

void MessageBoardPanel::goToFirst()
{
    selectRow(m_model->rowCount() > 0 ? 0 : -1);
}

// An empty list gives -1, which selectRow() takes as no selection.
void MessageBoardPanel::goToLast()
{
    selectRow(m_model->rowCount() - 1);
}

bool MessageBoardPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the edit clears the placeholder; a send without entering stores it.
    if (watched == m_entry && event->type() == QEvent::FocusIn && m_entry->text() == MessageBoardText::placeholder)
        m_entry->clear();
    // The event is passed on, so the edit still handles the focus change itself.
    return QGroupBox::eventFilter(watched, event);
}

// A negative row clears the current index, after which selectedKey() returns nothing. Otherwise
// the row becomes current and is scrolled into view.
void MessageBoardPanel::selectRow(int row)
{
    if (row < 0) {
        m_view->setCurrentIndex(QModelIndex());
        return;
    }
    m_view->selectRow(row);
    m_view->scrollTo(m_model->index(row, 0));
}
