#pragma once
// The message board of the main window: the list of messages, the entry row and the
// buttons beside the list. Its reload runs every five seconds and keeps the selected
// message (by key) unless a new one has arrived.

#include "roomdesk/core/message_board.h"

#include <QGroupBox>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class DeskSession;
class MessageBoardModel;
class MessageService;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class SystemClock;

class MessageBoardPanel : public QGroupBox {
    Q_OBJECT
public:
    MessageBoardPanel(QSqlDatabase main, DeskSession& session, const SystemClock& clock, MessageService& messages,
                      QWidget* parent = nullptr);

    QTableView& view() { return *m_view; }
    // The print button's work; the button does nothing until it is set.
    void setPrintHook(std::function<void()> print) { m_print = std::move(print); }
    std::optional<qint64> selectedKey() const;

public slots:
    void reload();
    void send();
    void clearAll();
    void deleteCurrent();
    void goToFirst();
    void goToLast();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectRow(int row);

    QSqlDatabase m_main;
    DeskSession& m_session;
    const SystemClock& m_clock;
    MessageService& m_messages;
    MessageBoardModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLineEdit* m_entry = nullptr;
    QRadioButton* m_normal = nullptr;
    QRadioButton* m_urgent = nullptr;
    qint64 m_newestSeen = 0;
    std::function<void()> m_print;
};
