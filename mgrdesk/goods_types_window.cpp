/*
 * Adapts the goods type functions to the generic name list window. The base class gets the query,
 * captions and colours, and calls back through addName and removeName; each override runs the
 * database function and converts its result.
 */
#include "mgrdesk/goods_types_window.h"

#include "mgrdesk/goods_types.h"
#include "schema/database.h"

namespace {

// Refusals and failures pass through unchanged, so the texts are decided in the goods type
// functions and not here.
NameListChange changeOf(const GoodsTypeResult& result)
{
    return {result.outcome, result.text, result.step};
}

}  // namespace

// The list's palette, colour values (blue-green-red) as the tool stores them.
GoodsTypesWindow::GoodsTypesWindow(ModuleServices& services, QWidget* parent)
    : NameListWindow(services, goodsTypeList(),
                     {QStringLiteral("商品类型设置"), QStringLiteral("商品类别：     "), QStringLiteral("goods types"),
                      16773345, SelectedCellColours{13759228, kSelectedTextColour}, QSize(380, 420), true},
                     parent)
{
}

NameListChange GoodsTypesWindow::addName(const QString& name)
{
    return changeOf(addGoodsType(m_services.db.main(), name));
}

NameListChange GoodsTypesWindow::removeName(const QVariant& key)
{
    return changeOf(deleteGoodsType(m_services.db.main(), key));
}
