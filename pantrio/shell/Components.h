#pragma once

#include <QString>

/** The component names by which the screens are found among the screens the application
 *  object owns, and the host's help file with the topics the shell opens. */
namespace pantrio::Components {

inline const QString ItemsInv = QStringLiteral("frmItemsInv");
inline const QString ItemsFilter = QStringLiteral("frmItemsFilter");
inline const QString ItemsFind = QStringLiteral("frmItemsFind");
inline const QString ItemSearchInv = QStringLiteral("frmItemSearchInv");
inline const QString VendorsFilter = QStringLiteral("frmVendorsFilter");
inline const QString VendorsFind = QStringLiteral("frmVendorsFind");
inline const QString DialerInv = QStringLiteral("frmDialerInv");
inline const QString DialerSetupInv = QStringLiteral("frmDialerSetupInv");
inline const QString Company = QStringLiteral("frmCompany");
inline const QString WarehousesInv = QStringLiteral("frmWarehousesInv");
inline const QString TaxesInv = QStringLiteral("frmTaxesInv");
inline const QString BanksInv = QStringLiteral("frmBanksInv");
inline const QString CurrenciesInv = QStringLiteral("frmCurrenciesInv");
inline const QString ItemTypesInv = QStringLiteral("frmItemTypesInv");
inline const QString Vendors = QStringLiteral("frmVendors");
inline const QString InvReceipts = QStringLiteral("frmInvReceipts");
inline const QString InvReceipt = QStringLiteral("frmInvReceipt");
inline const QString InvReceiptsFilter = QStringLiteral("frmInvReceiptsFilter");
inline const QString InvReceiptsFind = QStringLiteral("frmInvReceiptsFind");
inline const QString InvAdjustments = QStringLiteral("frmInvAdjustments");
inline const QString InvAdjustment = QStringLiteral("frmInvAdjustment");
inline const QString InvAdjustmentsFilter = QStringLiteral("frmInvAdjustmentsFilter");
inline const QString Usages = QStringLiteral("frmUsages");
inline const QString Usage = QStringLiteral("frmUsage");
inline const QString UsagesFilter = QStringLiteral("frmUsagesFilter");
inline const QString UsagesFind = QStringLiteral("frmUsagesFind");
inline const QString SelectDeleteDateInv = QStringLiteral("FormSelectDeleteDateInv");
inline const QString UsagesPost = QStringLiteral("frmUsagesPost");
inline const QString UserRights = QStringLiteral("frmUserRights");
inline const QString EnterInventory = QStringLiteral("FormEnterInventory");
inline const QString InvTotals = QStringLiteral("frmInvTotals");
inline const QString InvTotalsFilter = QStringLiteral("frmInvTotalsFilter");
inline const QString InvHistory = QStringLiteral("frmInvHistory");
inline const QString InvHistoryFilter = QStringLiteral("frmInvHistoryFilter");
inline const QString InvReports = QStringLiteral("frmInvReports");
inline const QString BlankInventoryReportSelection
    = QStringLiteral("FormBlankInventoryReportSelection");
// Knowing what to order: the levels of many items, and the Today window.
inline const QString StockLevels = QStringLiteral("frmStockLevels");
inline const QString Today = QStringLiteral("frmToday");

} // namespace pantrio::Components

namespace pantrio::Help {

/** The host's help file, beside the host program. */
inline const QString File = QStringLiteral("Qorm.hlp");
/** The contents (finder) page. */
inline constexpr int Contents = 0;
inline constexpr int Vendors = 110;
inline constexpr int Usage = 220;
inline constexpr int Taxes = 270;
inline constexpr int Organization = 410;
inline constexpr int Banks = 420;
inline constexpr int Currencies = 430;
inline constexpr int Items = 710;
inline constexpr int Receipts = 720;
inline constexpr int Adjustments = 730;
inline constexpr int Totals = 740;
inline constexpr int History = 750;
inline constexpr int ItemTypes = 760;
inline constexpr int Locations = 770;
/** The physical count ("Enter Inventory") and the blank count sheet. */
inline constexpr int EnterInventory = 780;
/** The period reports ("Inventory Reports"). */
inline constexpr int Reports = 790;
/** Who may do what ("User Rights"). */
inline constexpr int UserRights = 800;

} // namespace pantrio::Help
