#pragma once
// The message board's print: a preview of its grid with the title, page header and page
// footer "留言板 记录", fitted to the page width.

#include "platform/grid_printer.h"

class MessageBoardPanel;
class MessageService;

GridPrintSettings messageBoardPrintSettings();
std::vector<GridPrintColumn> messageBoardPrintColumns();

// Sets the panel's print button to preview its rows through the grid printer; a print error
// is shown through the message service.
void connectMessageBoardPrint(MessageBoardPanel& panel, GridPrinter& printer, MessageService& messages);
