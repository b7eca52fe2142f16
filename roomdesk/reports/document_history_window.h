#pragma once
// "业务单实时查询": one business document's rooms in house and checked out, its guest and its
// event lines (document_history.h). It only reads. The number comes from the opener: the
// check-out desk hands its stay (document_history_context.h), the menu and the stay page hand
// the board's current stay through handedStay; without one it waits for input.

#include "platform/desk_window.h"
#include "roomdesk/core/document_history_context.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QWidget;
struct DeskServices;

class DocumentHistoryWindow : public DeskWindow, public DocumentHistoryReceiver {
    Q_OBJECT
public:
    using HandedStay = std::function<QString()>;

    explicit DocumentHistoryWindow(DeskServices& services, HandedStay handedStay = {}, QWidget* parent = nullptr);

    void setDocumentToShow(std::optional<qint64> number) override;

public slots:
    void query();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildGuestPanel();
    void resetView();

    DeskServices& m_services;
    HandedStay m_handedStay;
    std::optional<std::optional<qint64>> m_given;  // set by an opener for its next opening
    QSpinBox* m_number = nullptr;
    QListWidget* m_inHouseCards = nullptr;
    QListWidget* m_checkedOutCards = nullptr;
    QLabel* m_numberLabel = nullptr;
    QLabel* m_roomCount = nullptr;
    QLabel* m_inHouseCount = nullptr;
    QLabel* m_checkedOutCount = nullptr;
    QWidget* m_guestPanel = nullptr;
    std::map<QString, QLabel*> m_guestFields;  // by column
    QPlainTextEdit* m_memo = nullptr;
};
