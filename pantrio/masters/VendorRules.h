#pragma once

#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/FindForm.h"

#include <QString>
#include <QUrl>
#include <QVariant>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

/** What vendors and their contacts do that is not about widgets: numbering from VendCtl, the
 *  checks before a vendor or a contact is stored, the refused currency change, the web page as
 *  stored, the contact's full name, what goes with a deleted vendor, and the links a vendor's
 *  address and web page open. */
namespace pantrio::VendorRules {

constexpr int WebPagePrefixLength = 8; // "https://", the longest prefix an entry may carry
constexpr int FullNameSize = 60;

/** Starting a new vendor (its new-record step): VendorNo and VendorID from VendCtl (up to 150
 *  attempts, numbers from 1001 and identifiers from 10000), the organisation's default
 *  currency when it has one, Suspended false. */
void startNewVendor(db::Database& db, db::Dataset& vendor);

/** The organisation's default currency (Company.DefaultCurrencyID), 0 when none is set. */
int defaultCurrencyID(db::Database& db);

/** The checks when a vendor is stored, in order, each a ui::FieldError naming its field:
 *  VendorNo empty, VendorName empty, CurrencyID 0 or empty, CurrencyID not among `currencies`
 *  (the lookup cursor, opened first and read again), VendorNo held by another vendor ("Vendor
 *  no. already exists"). */
void checkVendorRow(db::Database& db, db::Dataset& vendor, db::Table& currencies);

/** "Vendor no. already exists". */
QString duplicateNumberMessage();

/** The payables invoices (APInv) of the vendor; 0 when the host's database has no APInv. */
int invoiceCount(db::Database& db, int vendorID);

/** Installs on `vendor` (an open vendor cursor) the refusal of a currency change: changing or
 *  clearing the currency of a stored vendor with payables invoices throws "Currency cannot be
 *  changed... \rInvoice(s) already exist" and the old currency stays. */
void guardCurrencyChange(db::Database& db, db::Dataset& vendor);

/** The web page as stored from what was typed: empty gives null; a leading "http://" or
 *  "https://" (any case) is dropped; then as much as fits the field (`fieldSize`) is kept. */
QVariant webPageToStore(const QString& typed, int fieldSize);

/** "mailto:" + the address, the address kept whole as the recipient (a "?" in it cannot add
 *  headers or attachments to the message). */
QUrl mailUrl(const QString& address);
/** "http://" + the stored web page. */
QUrl webUrl(const QString& webPage);

/** FirstName + " " + LastName when both are present, else whichever is. */
QString fullName(const QString& firstName, const QString& lastName);
/** Adds the calculated FullName (60) to a VContact cursor (before it opens). */
void addFullNameField(db::Table& contacts);

/** A contact needs a first or a last name ("Field 'Contact Name' must have a value", on
 *  FirstName). */
void checkContactRow(db::Dataset& contact);

/** "<VendorNo>: <VendorName>", the vendor in delete messages. */
QString recordText(db::Dataset& vendor);

/** What goes with a deleted vendor: its VBalance row and all its VContact rows. Receipts and
 *  payables invoices keep the vendor's identifier. */
void deleteDependents(db::Database& db, const QVariant& vendorID);

/** The vendors filter dialog: currency and "Suspended". */
FilterForm::Setup filterSetup();
/** The vendors find dialog: vendor number or name. */
FindForm::Setup findSetup();

} // namespace pantrio::VendorRules
