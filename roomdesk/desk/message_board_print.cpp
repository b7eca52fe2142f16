/*
 * Connects the message board's print button to a grid preview, reading the rows from the panel's
 * own model at each click.
 */
#include "roomdesk/desk/message_board_print.h"

#include "platform/message_service.h"
#include "roomdesk/desk/message_board_panel.h"

#include <QTableView>

namespace {
const QString kBoardTitle = QStringLiteral("留言板 记录");
}

GridPrintSettings messageBoardPrintSettings()
{
    GridPrintSettings settings;
    settings.title = kBoardTitle;
    settings.headerCenter = kBoardTitle;
    settings.footerCenter = kBoardTitle;
    settings.fitToPageWidth = true;
    return settings;
}

// These are model column numbers, so they have to follow the order in MessageBoardModel.
std::vector<GridPrintColumn> messageBoardPrintColumns()
{
    // 时间, 留言人, 性质, 内容
    return {{0, false}, {1, false}, {2, false}, {3, false}};
}

// The hook keeps references to all three arguments, so they must outlive the panel's use of it.
void connectMessageBoardPrint(MessageBoardPanel& panel, GridPrinter& printer, MessageService& messages)
{
    panel.setPrintHook([&panel, &printer, &messages] {
        QAbstractItemModel* model = panel.view().model();
        if (!model)
            return;
        const QString error = printer.preview(*model, messageBoardPrintColumns(), messageBoardPrintSettings());
        // An empty text means the preview reported no error.
        if (!error.isEmpty())
            messages.info(error);
    });
}
