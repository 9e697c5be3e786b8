/*
 * Keeps the barcodes of items in one table and turns scanned text into an item and a quantity. A
 * code goes in through add(), which has check() normalize it, look for another owner and test the
 * check digit, and then replaces the row in a transaction. A scan comes back through
 * identifyItem(), which tries the text as an item number before it asks find(). parseScanEntry()
 * works on text alone and splits off a leading count. The object keeps no codes in memory, only
 * the SQL text of find().
 */
#include "pantrio/transactions/core/Barcodes.h"

#include "pantrio/data/BarcodeTables.h"
#include "pantrio/transactions/core/DocumentRules.h"
#include "platform/base/Errors.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/NumberFormat.h"

namespace pantrio {

namespace {

    const QString BarcodeField = QStringLiteral("Barcode");
    const QString ItemField = QStringLiteral("ItemID");
    const QString QuantityField = QStringLiteral("Quantity");

    bool allDigits(const QString& text)
    {
        // Compares with the ASCII digits because QChar::isDigit() also accepts the digits of other
        // scripts.
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return !text.isEmpty();
    }

    /** The table and its columns quoted for the connection's SQL. */
    struct Names {
        QString table, code, item, quantity;
        explicit Names(db::Database& db)
        {
            db.connect();
            const db::Dialect& d = db.dialect();
            table = d.quoteIdentifier(Tables::PantrioBarcode().name());
            code = d.quoteIdentifier(BarcodeField);
            item = d.quoteIdentifier(ItemField);
            quantity = d.quoteIdentifier(QuantityField);
        }
    };

    /** The item's number and description; none when the item no longer exists. */
    std::optional<std::pair<QString, QString>> itemNames(db::Database& db, int itemID)
    {
        // check() gets here only after find() has returned a code, so the connection is already
        // open when the dialect is asked.
        const db::Dialect& d = db.dialect();
        db::Query q(db);
        q.setSql(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :ItemID")
                     .arg(d.quoteIdentifier(QStringLiteral("ItemNo")),
                         d.quoteIdentifier(QStringLiteral("ItemDescription")),
                         d.quoteIdentifier(QStringLiteral("Item")), d.quoteIdentifier(ItemField)));
        q.param(QStringLiteral("ItemID")).setAsInteger(itemID);
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        return std::make_pair(
            q.asString(QStringLiteral("ItemNo")), q.asString(QStringLiteral("ItemDescription")));
    }

} // namespace

Barcodes::CheckDigit Barcodes::checkDigit(const QString& code)
{
    const qsizetype n = code.size();
    // The digit test must come before the sum: digitValue() gives -1 for a character that is no
    // digit, which would spoil the result without an error.
    if (!allDigits(code) || (n != 8 && n != 12 && n != 13))
        return CheckDigit::NotChecked;
    const int expected = gtinCheckDigit(code.left(n - 1));
    return code.at(n - 1).digitValue() == expected ? CheckDigit::Valid : CheckDigit::Invalid;
}

int Barcodes::gtinCheckDigit(const QString& digits)
{
    // Weighing from the right lets one loop serve 7, 11 and 12 data digits. For 012345678901 the
    // sum is 98, so the check digit is 2.
    int sum = 0;
    bool three = true; // the digit next to the check digit weighs 3
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * (three ? 3 : 1);
        three = !three;
    }
    // The outer remainder turns a 10 into 0: 1234567 gives the sum 60, and the check digit is 0.
    return (10 - sum % 10) % 10;
}

QString Barcodes::normalized(const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        throw base::UserError(tr("Type or scan the barcode first."));
    if (c.size() > MaxLength)
        throw base::UserError(tr("A barcode has at most %1 characters.").arg(MaxLength));
    // isPrint() is true for an ordinary space, hence the second test. Spaces at the ends are gone
    // by now, so this refuses the ones inside.
    for (const QChar ch : c)
        if (!ch.isPrint() || ch.isSpace())
            throw base::UserError(tr("A barcode holds no spaces or control characters."));
    return c;
}

QString Barcodes::takenMessage(const QString& code, const QString& itemNo, const QString& name)
{
    // One arg() call fills in all three texts at once, so a "%1" inside an item's description is
    // not taken for a placeholder.
    return tr("The barcode %1 is already on item %2 (%3).").arg(code, itemNo, name);
}

// Expects a code that checkDigit() found Invalid, and so one of digits only and not empty.
QString Barcodes::checkDigitQuestion(const QString& code)
{
    const int expected = gtinCheckDigit(code.left(code.size() - 1));
    return tr("The check digit of the barcode %1 is wrong: it should end in %2.\r\n"
              "Store the barcode as it is?")
        .arg(code)
        .arg(expected);
}

// Stores only the reference, so `db` must outlive this object. Nothing is read or connected until
// a method needs it.
Barcodes::Barcodes(db::Database& db)
    : m_db(db)
{
}

Barcodes::~Barcodes() = default;

std::optional<Barcodes::Code> Barcodes::find(const QString& code)
{
    if (code.isEmpty() || code.size() > MaxLength)
        return std::nullopt;
    if (m_findSql.isEmpty()) {
        const Names n(m_db);
        m_findSql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                        .arg(n.item, n.quantity, n.table, n.code);
    }
    // Names connects only on the call that builds the SQL; later calls rely on this line.
    m_db.connect();
    const auto read = [this](const QString& c) {
        std::optional<Code> found;
        db::forQuery(m_db, m_findSql, { c }, QString(), [&](db::Rows& q) {
            if (q.next())
                found = Code { c, q.value(0).toInt(), scanQuantity(q.value(1).toDouble()) };
        });
        return found;
    };
    if (auto found = read(code))
        return found;
    // A UPC-A is the EAN-13 with a leading 0: scanners send either form of the same code.
    if (checkDigit(code) == CheckDigit::Valid) {
        // A scan of 012345678905 is read a second time as 0012345678905. The Code returned then
        // carries the stored form, not the scanned one.
        if (code.size() == 12)
            return read(QLatin1Char('0') + code);
        if (code.size() == 13 && code.startsWith(QLatin1Char('0')))
            return read(code.mid(1));
    }
    return std::nullopt;
}

QList<Barcodes::Code> Barcodes::ofItem(int itemID)
{
    const Names n(m_db);
    db::Query q(m_db);
    q.setSql(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :ItemID ORDER BY %1")
                 .arg(n.code, n.quantity, n.table, n.item));
    q.param(ItemField).setAsInteger(itemID);
    q.open();
    QList<Code> codes;
    for (q.first(); !q.eof(); q.next())
        codes.append({ q.asString(BarcodeField), itemID, scanQuantity(q.asFloat(QuantityField)) });
    return codes;
}

QString Barcodes::check(int itemID, const QString& code, const ConfirmCheckDigit& confirm)
{
    const QString c = normalized(code);
    // find() also matches the other form of a UPC-A, so a code that another item holds in that
    // form is refused too. This comes before the question about the check digit, so nobody is
    // asked about a code that would be refused anyway.
    if (const auto existing = find(c); existing && existing->itemID != itemID) {
        if (const auto names = itemNames(m_db, existing->itemID))
            throw base::UserError(takenMessage(c, names->first, names->second));
    }
    if (checkDigit(c) == CheckDigit::Invalid && !(confirm && confirm(checkDigitQuestion(c))))
        throw base::SilentAbort();
    return c;
}

QString Barcodes::add(
    int itemID, const QString& code, double quantity, const ConfirmCheckDigit& confirm)
{
    const QString c = check(itemID, code, confirm);
    const Names n(m_db);
    try {
        // Delete and insert are committed together; separately, a failed insert could lose a code
        // the item already had.
        db::Transaction t(m_db);
        // A code of this item takes the new quantity; one of an item that is gone passes on.
        m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n.table, n.code), { c });
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                      .arg(n.table, n.code, n.item, n.quantity),
            { c, itemID, quantity > 0 ? quantity : 1.0 });
        t.commit();
    } catch (const db::EngineError& e) {
        // Another workstation gave the code to its item between the check and the store.
        if (e.code() != db::KeyViolation)
            throw;
        // This normally ends in the UserError that names the other item. If the check passes after
        // all, the engine's error goes on to the caller.
        check(itemID, c, confirm);
        throw;
    }
    return c;
}

// Matches the stored text exactly, without trimming and without trying the other UPC-A form, so
// pass the code as find() or ofItem() gave it.
void Barcodes::remove(const QString& code)
{
    const Names n(m_db);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n.table, n.code), { code });
}

void Barcodes::removeItem(int itemID)
{
    const Names n(m_db);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n.table, n.item), { itemID });
}

std::optional<ScannedItem> identifyItem(db::Table& items, Barcodes& barcodes, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // An item number wins over a barcode with the same text. A key of 0 means that no item has the
    // number.
    if (const int itemID = DocumentRules::itemByNumber(items, text))
        return ScannedItem { itemID, 1, false };
    const auto code = barcodes.find(text);
    // find() does not look at the items, so a code left behind by a deleted item is dropped here.
    if (!code || !DocumentRules::itemExists(items, code->itemID))
        return std::nullopt;
    return ScannedItem { code->itemID, code->quantity, true };
}

std::optional<ScanEntry> parseScanEntry(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype star = t.indexOf(QLatin1Char('*'));
    if (star < 0)
        return t.isEmpty() ? std::nullopt : std::optional<ScanEntry>(ScanEntry { 1, t });
    double times = 0;
    const QString count = t.left(star).trimmed();
    const QString code = t.mid(star + 1).trimmed();
    // Only the first "*" splits, so "2*3*4" is 2 of the code "3*4". Writing !(times > 0) rather
    // than times <= 0 turns away a NaN as well.
    if (code.isEmpty() || !text::parseNumber(count, &times) || !(times > 0) || times > 1e9)
        return std::nullopt;
    return ScanEntry { times, code };
}

} // namespace pantrio
