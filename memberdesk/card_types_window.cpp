/*
 * Fits the general name list window to card types: the base class gets the list, captions and
 * colours, and calls back here to add or remove a name in the main database. Results are converted
 * to the base's own type.
 */
#include "memberdesk/card_types_window.h"

#include "memberdesk/member_cards.h"
#include "schema/database.h"

namespace {

// The order matters: the text comes before the step.
NameListChange changeOf(const CardResult& result)
{
    return {result.outcome, result.text, result.step};
}

}  // namespace

// staffdesk's palette: light blue even rows, the selected cell pale yellow with red text.
CardTypesWindow::CardTypesWindow(ModuleServices& services, QWidget* parent)
    : NameListWindow(services, cardTypeList(),
                     {QStringLiteral("会员类型设置"), QStringLiteral("会员卡类型：     "), QStringLiteral("card types"),
                      0xFFF0E1, SelectedCellColours{0xD1F2FC, 0x0000FF}, QSize(420, 460), false},
                     parent)
{
}

NameListChange CardTypesWindow::addName(const QString& name)
{
    return changeOf(addCardType(m_services.db.main(), name));
}

NameListChange CardTypesWindow::removeName(const QVariant& key)
{
    // The key is the row's number; a value that is not a number becomes 0.
    return changeOf(deleteCardType(m_services.db.main(), key.toLongLong()));
}

void CardTypesWindow::closeLogic()
{
    // The callback is optional.
    if (closed)
        closed();
}
