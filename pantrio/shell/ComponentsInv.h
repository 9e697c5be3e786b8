#pragma once

#include <QString>

/** The component names by which the screens are found among the screens the application
 *  object owns, and the host's help file with the topics the shell opens. */
namespace pantrio::Components {

inline const QString ItemsInv = QStringLiteral("frmItemsInv");
inline const QString ItemsFilter = QStringLiteral("frmItemsFilter");
inline const QString Company = QStringLiteral("frmCompany");
inline const QString WarehousesInv = QStringLiteral("frmWarehousesInv");
inline const QString TaxesInv = QStringLiteral("frmTaxesInv");
inline const QString BanksInv = QStringLiteral("frmBanksInv");
inline const QString CurrenciesInv = QStringLiteral("frmCurrenciesInv");
inline const QString ItemTypesInv = QStringLiteral("frmItemTypesInv");
inline const QString Vendors = QStringLiteral("frmVendors");
inline const QString InvReceipts = QStringLiteral("frmInvReceipts");
inline const QString InvReceiptsFilter = QStringLiteral("frmInvReceiptsFilter");
inline const QString InvAdjustments = QStringLiteral("frmInvAdjustments");
inline const QString InvAdjustmentsFilter = QStringLiteral("frmInvAdjustmentsFilter");
inline const QString Usages = QStringLiteral("frmUsages");
inline const QString UsagesPost = QStringLiteral("frmUsagesPost");
inline const QString EnterInventory = QStringLiteral("FormEnterInventory");
inline const QString InvTotals = QStringLiteral("frmInvTotals");
inline const QString InvTotalsFilter = QStringLiteral("frmInvTotalsFilter");
inline const QString InvHistory = QStringLiteral("frmInvHistory");
inline const QString InvHistoryFilter = QStringLiteral("frmInvHistoryFilter");
inline const QString InvReports = QStringLiteral("frmInvReports");

} // namespace pantrio::Components

namespace pantrio::Help {

/** The host's help file, beside the host program. */
inline const QString File = QStringLiteral("Qorm.hlp");
/** The contents (finder) page. */
inline constexpr int Contents = 0;

} // namespace pantrio::Help
