#pragma once
// mgrdesk's windows, registered with the host by class name. A window's id is its class name
// (windowId<W>()); the ids below name the windows the main window and its 库房 menu open
// before their classes exist, so their openers stay disabled until they are registered here.

#include <QString>

struct ModuleServices;

namespace MgrWindowId {
inline const QString roomStatusOverview = QStringLiteral("RoomStatusOverviewWindow");
inline const QString dishSalesStats = QStringLiteral("DishSalesStatsWindow");
inline const QString goodsSalesStatus = QStringLiteral("GoodsSalesStatusWindow");
inline const QString serviceItems = QStringLiteral("ServiceItemsWindow");
inline const QString goodsTypes = QStringLiteral("GoodsTypesWindow");
inline const QString purchaseDocument = QStringLiteral("PurchaseDocumentWindow");
inline const QString purchaseReturn = QStringLiteral("PurchaseReturnWindow");
inline const QString stockLossOverflow = QStringLiteral("StockLossOverflowWindow");
inline const QString stockTransfer = QStringLiteral("StockTransferWindow");
inline const QString stockIssue = QStringLiteral("StockIssueWindow");
inline const QString supplierAccounts = QStringLiteral("SupplierAccountsWindow");
inline const QString stockQuery = QStringLiteral("StockQueryWindow");
inline const QString costAnalysis = QStringLiteral("CostAnalysisWindow");
inline const QString goodsSalesQuery = QStringLiteral("GoodsSalesQueryWindow");
inline const QString stockMovementQuery = QStringLiteral("StockMovementQueryWindow");
inline const QString stockTaking = QStringLiteral("StockTakingWindow");
}  // namespace MgrWindowId

void registerMgrDeskWindows(ModuleServices& services);
