#pragma once
// "入住单补打印" and "结账单补打印": a number, a reason and the two buttons over the reprints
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

class CheckInSlipReprintWindow : public ReprintWindow {
    Q_OBJECT
public:
    explicit CheckInSlipReprintWindow(DeskServices& services, QWidget* parent = nullptr);
};

class BillReprintWindow : public ReprintWindow {
    Q_OBJECT
public:
    explicit BillReprintWindow(DeskServices& services, QWidget* parent = nullptr);

protected:
    BilledCallsReader billedCalls() override;
};
