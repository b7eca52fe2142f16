#pragma once
// The reprint windows' one shape: a number, a reason and the two buttons over a reprint
// (reprints.h). After a run the window stays open with its number and reason as they were.

#include "platform/desk_window.h"
#include "roomdesk/cash/reprints.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QSpinBox;
struct DeskServices;

// The two windows' one shape.
class ReprintWindow : public DeskWindow {
public:
    using Reprint = OperationOutcome (*)(const QSqlDatabase& main, const ReprintRequest& request,
                                         const ReprintContext& context);
    struct Shape {
        QString title;
        QString numberCaption;
        QStringList reasons;  // the first is set at each showing
        bool focusesNumber = false;
        Reprint reprint = nullptr;
    };

    ReprintWindow(DeskServices& services, Shape shape, QWidget* parent);

    QSpinBox& numberBox() { return *m_number; }
    QComboBox& reasonBox() { return *m_reason; }

    OperationOutcome confirm();

protected:
    void showLogic() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The billing system's calls for the phone list; none by default.
    virtual BilledCallsReader billedCalls() { return {}; }

    DeskServices& m_services;

private:
    Shape m_shape;
    QSpinBox* m_number = nullptr;
    QComboBox* m_reason = nullptr;
};
