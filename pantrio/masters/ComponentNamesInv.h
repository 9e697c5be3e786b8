#pragma once

#include <QString>

namespace pantrio {

/** The component names the master screens are registered, found and opened by (the names of
 *  the inquiry screens too, which the items list opens). */
namespace Component {
    inline const QString ItemsList = QStringLiteral("frmItemsInv");
    inline const QString ItemsFilter = QStringLiteral("frmItemsFilter");
    inline const QString ItemsFind = QStringLiteral("frmItemsFind");
    inline const QString ItemSearch = QStringLiteral("frmItemSearchInv");
    inline const QString ItemTypesList = QStringLiteral("frmItemTypesInv");
    inline const QString LocationsList = QStringLiteral("frmWarehousesInv");
    inline const QString VendorsList = QStringLiteral("frmVendors");
    inline const QString VendorsFilter = QStringLiteral("frmVendorsFilter");
    inline const QString VendorsFind = QStringLiteral("frmVendorsFind");
    inline const QString CurrenciesList = QStringLiteral("frmCurrenciesInv");
    inline const QString BanksList = QStringLiteral("frmBanksInv");
    inline const QString TaxesList = QStringLiteral("frmTaxesInv");
    inline const QString Organization = QStringLiteral("frmCompany");
    inline const QString Dialer = QStringLiteral("frmDialerInv");
    inline const QString DialerSetup = QStringLiteral("frmDialerSetupInv");
    inline const QString TotalsInquiry = QStringLiteral("frmInvTotals");
    inline const QString HistoryInquiry = QStringLiteral("frmInvHistory");
} // namespace Component

/** The topics of the host's help file that the master screens open. */
namespace HelpTopic {
    constexpr int Vendors = 110;
    constexpr int Taxes = 270;
    constexpr int Organization = 410;
    constexpr int Banks = 420;
    constexpr int Currencies = 430;
    constexpr int Items = 710;
    constexpr int ItemTypes = 760;
    constexpr int Locations = 770;
} // namespace HelpTopic

} // namespace pantrio
