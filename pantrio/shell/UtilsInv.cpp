/*
 * Cleans up loosely typed or imprecise values and works out the next numbers for tables. Dates are
 * split by the short date format in force, an override or the system's, then moved into the wanted
 * century by rebuilding the text and converting it again. The numbering functions only read the
 * current maximum and reserve nothing, so the control row routine calls them while it has its
 * table open exclusively and a transaction running.
 */
#include "pantrio/shell/UtilsInv.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

namespace pantrio {

namespace {

    // Compares x truncated with x truncated after moving half a unit outwards, and steps by one at
    // most: 2.5 gives 2 and 3, so 3; -2.5 gives -2 and -3, so -3; 2.4 gives 2 twice and stays 2.
    long double roundHalfAwayFromZero(long double x)
    {
        const long double i = std::trunc(x);
        if (x > 0)
            return std::trunc(x + 0.5L) > i ? i + 1 : i;
        return std::trunc(x - 0.5L) < i ? i - 1 : i;
    }

    // Empty means that the system locale decides. The local static is built on first use and
    // shared by the whole process, so an override lasts until it is reset.
    std::optional<ShortDateSettings>& overriddenSettings()
    {
        static std::optional<ShortDateSettings> settings;
        return settings;
    }

    ShortDateSettings systemSettings()
    {
        ShortDateSettings s;
        s.format = QLocale::system().dateFormat(QLocale::ShortFormat);
        // The separator between the numbers ("/", "-" or "."); a format that writes the month
        // as a name ("d MMM yyyy", "MMM d, yyyy") has none, and typed dates then take "/".
        s.separator = QLatin1Char('/');
        for (const QChar c : s.format) {
            if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
                s.separator = c;
                break;
            }
        }
        return s;
    }

    enum class Order { MDY, DMY, YMD };

    // Only the first letter counts: "dd/MM/yyyy" gives DMY and "yyyy-MM-dd" gives YMD. Another
    // letter, or a format without letters, gives MDY.
    Order orderOf(const QString& format)
    {
        for (const QChar c : format) {
            if (!c.isLetter())
                continue;
            const QChar l = c.toUpper();
            if (l == QLatin1Char('D'))
                return Order::DMY;
            if (l == QLatin1Char('Y'))
                return Order::YMD;
            return Order::MDY;
        }
        return Order::MDY;
    }

    // Marked noreturn so that Date2000 can end its catch block with this call and needs no return
    // value there.
    [[noreturn]] void notADate(const QString& text)
    {
        throw base::UserError(
            QCoreApplication::translate("UtilsInv", "'%1' is not a valid date").arg(text));
    }

    /** The platform's conversion of date text: numbers split by the separator in the
     *  format's order; a year of one or two digits is 2000 + yy; a missing year is this year. */
    QDate convert(const QString& text, const ShortDateSettings& s)
    {
        const QStringList parts = text.trimmed().split(s.separator);
        // A trailing separator makes an empty last part: "3/4/" has three parts, passes here and
        // is refused in the loop.
        if (parts.size() < 2 || parts.size() > 3)
            notADate(text);
        int numbers[3] = { 0, 0, 0 };
        int yearDigits = 0;
        const Order order = orderOf(s.format);
        const int yearIndex = order == Order::YMD ? 0 : 2;
        for (int i = 0; i < int(parts.size()); ++i) {
            const QString p = parts[i].trimmed();
            // At most four characters keeps toInt far from overflow; a sign or letter fails the
            // digit test below.
            if (p.isEmpty() || p.size() > 4)
                notADate(text);
            for (const QChar c : p) {
                if (!c.isDigit())
                    notADate(text);
            }
            numbers[i] = p.toInt();
            if (i == yearIndex)
                yearDigits = int(p.size());
        }
        int y = 0, m = 0, d = 0;
        if (parts.size() == 2) {
            // Day and month only: the year is this year.
            y = QDate::currentDate().year();
            // Under YMD the loop took the first number, here the month, for the year and counted
            // its digits. Setting four keeps 2000 from being added to the current year.
            yearDigits = 4;
            if (order == Order::DMY) {
                d = numbers[0];
                m = numbers[1];
            } else {
                m = numbers[0];
                d = numbers[1];
            }
        } else {
            switch (order) {
            case Order::MDY:
                m = numbers[0];
                d = numbers[1];
                y = numbers[2];
                break;
            case Order::DMY:
                d = numbers[0];
                m = numbers[1];
                y = numbers[2];
                break;
            case Order::YMD:
                y = numbers[0];
                m = numbers[1];
                d = numbers[2];
                break;
            }
        }
        // The digits typed decide, not the value: "24" becomes 2024, while "0024" stays the year
        // 24.
        if (yearDigits <= 2)
            y += 2000;
        const QDate date(y, m, d);
        // Catches numbers that fit no calendar day, such as 30 February or month 13.
        if (y < 1 || !date.isValid())
            notADate(text);
        return date;
    }

    // Puts numbers back into text that convert can split again; the caller picks their order to
    // match the format.
    QString joined(const ShortDateSettings& s, int first, int second, int third)
    {
        return QString::number(first) + s.separator + QString::number(second) + s.separator
            + QString::number(third);
    }

    // Names go into the SQL text itself and cannot be bound like values, so only ASCII letters,
    // digits and underscores pass, with no leading digit. An empty name fails.
    bool isIdentifier(const QString& name)
    {
        static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        return re.match(name).hasMatch();
    }

} // namespace

long double RoundIt(long double x)
{
    // Clean step: to seven decimals, halves away from zero. Should it overflow, x stays.
    const long double t = x * 10000000.0L;
    if (std::isfinite(t)) {
        const long double cleaned = roundHalfAwayFromZero(t) / 10000000.0L;
        if (std::isfinite(cleaned))
            x = cleaned;
    }
    // 2.4999999999 was cleaned to 2.5 above and gives 3, whereas 2.4999999 survives seven decimals
    // unchanged and gives 2.
    return roundHalfAwayFromZero(x);
}

ShortDateSettings Date2000Settings()
{
    return overriddenSettings() ? *overriddenSettings() : systemSettings();
}

void SetDate2000Settings(const ShortDateSettings& settings) { overriddenSettings() = settings; }

void ResetDate2000Settings() { overriddenSettings().reset(); }

namespace {

    // Converts once, then shifts the year if needed and converts the rebuilt text. "51" reads as
    // 2051 and becomes 1951, "50" stays 2050, and a typed 1924 becomes 2024, so two-digit years
    // land in 1951-2050. The second conversion also refuses a day the shifted year lacks: 29
    // February 2400 would move to 2300, which is no leap year.
    QDate date2000(const QString& text)
    {
        const ShortDateSettings s = Date2000Settings();
        const Order order = orderOf(s.format);
        const QString sep = s.separator;
        // The leap day of 2000 typed with a two-digit year.
        if (text == QStringLiteral("02") + sep + QStringLiteral("29") + sep + QStringLiteral("00"))
            return convert(
                QStringLiteral("02") + sep + QStringLiteral("29") + sep + QStringLiteral("2000"),
                s);
        if (text == QStringLiteral("29") + sep + QStringLiteral("02") + sep + QStringLiteral("00"))
            return convert(
                QStringLiteral("29") + sep + QStringLiteral("02") + sep + QStringLiteral("2000"),
                s);
        const QDate date = convert(text, s);
        int y = date.year();
        if (y >= 1900 && y <= 1949)
            y += 100;
        else if (y >= 2051)
            y -= 100;
        else
            return date;
        switch (order) {
        case Order::DMY:
            return convert(joined(s, date.day(), date.month(), y), s);
        case Order::YMD:
            return convert(joined(s, y, date.month(), date.day()), s);
        case Order::MDY:
            break;
        }
        return convert(joined(s, date.month(), date.day(), y), s);
    }

} // namespace

QDate Date2000(const QString& text)
{
    try {
        return date2000(text);
    } catch (const base::UserError&) {
        notADate(text); // the text as typed, not the form it was rebuilt to
    }
}

// "Main Kitchen [12345]" is cut after the "[" to "12345]" and then at the "]" to "12345". Without
// a "[", "1234567" gives "1234".
QString ExtractIDFromString(const QString& text)
{
    const qsizetype p = text.indexOf(QLatin1Char('['));
    // The whole identifier inside the brackets: a location 12345 must not read as 1234.
    QString t = (p < 0 ? text.left(4) : text.mid(p + 1)).trimmed();
    const qsizetype tilde = t.indexOf(QLatin1Char('~'));
    // Text from a tilde on is dropped, so "[12~34]" gives "12". The size test leaves a lone "~" or
    // "]" standing, so "[]" gives "]" and not an empty text.
    if (tilde >= 0 && t.size() > 1)
        t = t.left(tilde).trimmed();
    const qsizetype bracket = t.indexOf(QLatin1Char(']'));
    if (bracket >= 0 && t.size() > 1)
        t = t.left(bracket).trimmed();
    return t;
}

int NextLargestPlusOne(db::Database& db, const QString& table, const QString& keyField,
    const QString& whereField, const QVariant& whereValue)
{
    // Q_ASSERT is gone from release builds, so the same test is repeated below as an exception.
    Q_ASSERT(isIdentifier(table) && isIdentifier(keyField)
        && (whereField.isEmpty() || isIdentifier(whereField)));
    if (!isIdentifier(table) || !isIdentifier(keyField)
        || (!whereField.isEmpty() && !isIdentifier(whereField)))
        throw db::EngineError(db::GeneralError,
            QStringLiteral("Invalid name for numbering: %1.%2").arg(table, keyField));
    db.connect();
    const db::Dialect& d = db.dialect();
    QString sql = QStringLiteral("SELECT max(%1) AS LastID FROM %2")
                      .arg(d.quoteIdentifier(keyField), d.quoteIdentifier(table));
    if (!whereField.isEmpty())
        sql += QStringLiteral(" WHERE %1 = :WhereValue").arg(d.quoteIdentifier(whereField));
    db::Query q(db);
    q.setSql(sql);
    if (!whereField.isEmpty())
        q.param(QStringLiteral("WhereValue")).setValue(whereValue);
    q.open();
    // max() over no rows still returns one row, holding null, so the null test is what detects an
    // empty table or a filter without matches.
    const bool none = q.isEmpty() || q.isNull(QStringLiteral("LastID"));
    const int last = none ? 0 : q.asInteger(QStringLiteral("LastID"));
    q.close();
    return none ? 1 : last + 1;
}

int NextDocumentNo(db::Database& db, const QString& table, const QString& numberField)
{
    const db::Dialect& d = db.dialect();
    db::Query q(db);
    // The cast makes max() compare numbers: as texts, "999" would rank above "1001".
    q.setSql(QStringLiteral("SELECT max(%1) AS LastNo FROM %2")
                 .arg(d.safeIntegerCast(d.quoteIdentifier(numberField)), d.quoteIdentifier(table)));
    q.open();
    // Held in 64 bits so that adding one cannot overflow before the range is tested.
    const qint64 last = q.isEmpty() || q.isNull(QStringLiteral("LastNo"))
        ? 0
        : q.field(QStringLiteral("LastNo")).value().toLongLong();
    q.close();
    const qint64 next = last + 1;
    // No number yet gives 1, which is below the range and becomes 1001; 2500 gives 2501; 10000000
    // gives 10000001, which is past the end and becomes 1001.
    return next < FirstDocumentNo || next > LastDocumentNo ? FirstDocumentNo : int(next);
}

void EnsureItemCtlRow(db::Database& db)
{
    db::Table control(db, QStringLiteral("ItemCtl"));
    // Has to be set before open() to apply to it.
    control.setExclusive(true);
    control.open();
    db::Transaction tx(db);
    // Another workstation may have made the row since this one looked: read again inside.
    control.refresh();
    if (control.isEmpty()) {
        // All starting values are read before append(), so a failing query leaves no half-filled
        // row. On empty tables the ID counters start at 1 and the No counters at 1001.
        const struct {
            const char* counter;
            int first;
        } counters[] = {
            { "NextItemID",
                NextLargestPlusOne(db, QStringLiteral("Item"), QStringLiteral("ItemID")) },
            { "NextItemNo", NextDocumentNo(db, QStringLiteral("Item"), QStringLiteral("ItemNo")) },
            { "NextInvReceiptID",
                NextLargestPlusOne(db, QStringLiteral("IReceipt"), QStringLiteral("ReceiptID")) },
            { "NextInvReceiptNo",
                NextDocumentNo(db, QStringLiteral("IReceipt"), QStringLiteral("ReceiptNo")) },
            { "NextInvAdjustmentID",
                NextLargestPlusOne(db, QStringLiteral("IAdjust"), QStringLiteral("AdjustmentID")) },
        };
        control.append();
        for (const auto& c : counters)
            control.field(QLatin1String(c.counter)).setAsInteger(c.first);
        try {
            control.post();
        } catch (...) {
            // Drops the pending row so that the table is not left in the middle of an edit; the
            // rethrow then skips the commit.
            control.cancel();
            throw;
        }
    }
    tx.commit();
    // Closed only after the commit, so the exclusive open covers the whole transaction.
    control.close();
}

} // namespace pantrio
