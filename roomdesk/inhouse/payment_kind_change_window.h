#pragma once
// "在店客人付款方式变更": the open stays as tiles, the current stay's panel and rooms, and the new
// kind with the entries it needs. The confirm is changePaymentKind (payment_kind_change.h); a
// committed change re-reads the list on the same stay and the board, and the window stays
// open; a failed one closes it.

#include "platform/desk_window.h"

#include <QString>
#include <map>
#include <optional>

class BoardView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
struct DeskServices;

class PaymentKindChangeWindow : public DeskWindow {
    Q_OBJECT
public:
    explicit PaymentKindChangeWindow(DeskServices& services, QWidget* parent = nullptr);

    std::optional<qint64> currentStay() const;
    BoardView& stays() { return *m_stays; }

public slots:
    void confirm();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildStayPanel();
    QWidget* buildChange();
    void showStay();
    void kindChosen();
    void signingUnitTyped(const QString& text);
    void fillSigningUnits();
    void reread();

    DeskServices& m_services;
    BoardView* m_stays = nullptr;
    BoardView* m_rooms = nullptr;
    QListView* m_stayTiles = nullptr;
    std::map<QString, QLabel*> m_figures;  // by field
    QComboBox* m_kind = nullptr;
    QLabel* m_numberPrompt = nullptr;
    QLineEdit* m_number = nullptr;
    QLabel* m_bankPrompt = nullptr;
    QComboBox* m_bank = nullptr;
    QLabel* m_signingUnitPrompt = nullptr;
    QComboBox* m_signingUnit = nullptr;
    QLineEdit* m_remark = nullptr;
    QPushButton* m_confirm = nullptr;
    bool m_replacingCode = false;
};
