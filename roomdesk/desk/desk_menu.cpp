/*
 * Lays out the command table as menus and quick buttons on the main window and ties them to the
 * actions DeskCommands owns. Table order is display order: buildMenus() walks the rows once and
 * hangs entries on the menu opened last or on a named submenu, and buildQuickButtons() walks the
 * routes. Both look actions up by key, so DeskCommands must have built them before
 * installDeskMenu() runs.
 */
#include "roomdesk/desk/desk_menu.h"

#include "roomdesk/core/command_table.h"
#include "roomdesk/core/room_fine_rights.h"
#include "roomdesk/desk/desk_commands.h"
#include "roomdesk/desk/room_desk_main_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <map>

namespace {

// The cash display's labels run the cash-book query on a double-click.
class CashDisplayDoubleClick : public QObject {
public:
    CashDisplayDoubleClick(DeskCommands& commands, QObject* parent) : QObject(parent), m_commands(commands) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // run() is called directly, not through the action, so a disabled action does not
            // block it. Returning true afterwards keeps the double-click from the label itself.
            for (const CommandRoute& route : CommandTable::routes())
                if (route.kind == RouteKind::CashDisplayDoubleClick)
                    m_commands.run(route.keyText());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DeskCommands& m_commands;
};

// Menus and submenus that a position switches as a whole start disabled, as their items do.
void followPosition(const CommandRow& row, QMenu* menu, CommandSwitches& switches)
{
    if (row.position == 0 || !row.key)
        return;
    menu->menuAction()->setEnabled(false);
    switches.add(row.keyText(), [menu](bool granted) { menu->menuAction()->setEnabled(granted); });
}

void buildMenus(QMenuBar& bar, DeskCommands& commands, CommandSwitches& switches)
{
    // Null until the first Menu row, so the table must list a menu before its submenus, separators
    // and items.
    QMenu* menu = nullptr;
    // Keyed by caption, so a submenu caption must be unique across the whole bar; a repeated one
    // would draw later items into the newer submenu.
    std::map<QString, QMenu*> submenus;
    for (const CommandRow& row : CommandTable::rows()) {
        if (!row.menu)
            continue;  // reached from the board only
        switch (row.kind) {
        case CommandKind::Menu:
            menu = bar.addMenu(row.captionText());
            followPosition(row, menu, switches);
            break;
        case CommandKind::Submenu: {
            QMenu* submenu = menu->addMenu(row.captionText());
            submenus[row.captionText()] = submenu;
            followPosition(row, submenu, switches);
            break;
        }
        case CommandKind::Separator:
            menu->addSeparator();
            break;
        case CommandKind::Item:
            // A row without an action leaves no entry. at() throws for an unknown caption, so a
            // Submenu row has to come before the items that name it.
            if (QAction* action = commands.action(row.keyText()))
                (row.submenu ? submenus.at(QString::fromUtf8(row.submenu)) : menu)->addAction(action);
            break;
        }
    }
}

void buildQuickButtons(QWidget& area, DeskCommands& commands)
{
    // In an area without a box layout the cast gives null; the buttons are still created, but
    // nothing here arranges them.
    auto* layout = qobject_cast<QBoxLayout*>(area.layout());
    for (const CommandRoute& route : CommandTable::routes()) {
        if (route.kind != RouteKind::QuickButton)
            continue;
        QAction* action = commands.action(route.keyText());
        if (!action)
            continue;
        auto* button = new QPushButton(route.captionText(), &area);
        button->setObjectName(QStringLiteral("quickButton_") + route.keyText());
        bindToCommand(*button, *action);
        if (layout)
            layout->addWidget(button);
    }
    if (layout)
        layout->addStretch();
}

}  // namespace

void bindToCommand(QAbstractButton& button, QAction& action)
{
    // enabledChanged reports changes only, so the current state is copied once before the button
    // starts to follow.
    button.setEnabled(action.isEnabled());
    QObject::connect(&action, &QAction::enabledChanged, &button, &QWidget::setEnabled);
    QObject::connect(&button, &QAbstractButton::clicked, &action, &QAction::trigger);
}

void installDeskMenu(RoomDeskMainWindow& window, DeskCommands& commands, CommandSwitches& switches)
{
    QMenuBar& bar = *window.menuBar();
    buildMenus(bar, commands, switches);
    buildQuickButtons(window.quickButtonArea(), commands);

    // Ctrl+Q opens "前台接待 &A". On the central widget, so it rests while the main window is
    // disabled, as the menu bar does.
    auto* openFirstMenu = new QAction(&window);
    openFirstMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    openFirstMenu->setShortcutContext(Qt::WindowShortcut);
    window.centralWidget()->addAction(openFirstMenu);
    QObject::connect(openFirstMenu, &QAction::triggered, &bar, [&bar] {
        // first() needs a non-empty list, so an empty bar ignores the shortcut.
        if (!bar.actions().isEmpty())
            bar.setActiveAction(bar.actions().first());
    });

    auto* cashDoubleClick = new CashDisplayDoubleClick(commands, &window);
    // One filter serves both labels and belongs to the window; a label not found under its object
    // name is passed over.
    for (const char* name : {"cashTitleLabel", "cashValueLabel"})
        if (auto* label = window.findChild<QLabel*>(QLatin1String(name)))
            label->installEventFilter(cashDoubleClick);
}
