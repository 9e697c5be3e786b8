/*
 * Small tools for building SQL and reading its results. Names quotes identifiers for the database
 * in use, Condition gathers terms with their bound values, and forEachRow runs the finished
 * statement and passes its rows to a callback. Inside the callback the reading functions turn
 * columns into plain values, and the two number functions at the end clean quantities and round
 * money.
 */
#include "pantrio/reports/figures/FigureSql.h"

#include "pantrio/shell/UtilsInv.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <cmath>

namespace pantrio::FigureSql {

QString Names::table(const char* name) const
{
    return m_dialect.quoteIdentifier(QLatin1String(name));
}

QString Names::col(const char* alias, const char* column) const
{
    return QLatin1String(alias) + QLatin1Char('.')
        + m_dialect.quoteIdentifier(QLatin1String(column));
}

QString Condition::where() const
{
    return terms.isEmpty() ? QString()
                           : QStringLiteral("WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString Condition::andTerms() const
{
    return terms.isEmpty() ? QString()
                           : QStringLiteral(" AND ") + terms.join(QStringLiteral(" AND "));
}

Condition balanceCondition(const Names& n, const ReportSelection& selection)
{
    Condition c;
    if (selection.hasLocation())
        c.add(n.col("B", "WarehouseID") + QStringLiteral(" = ?"), { selection.warehouseID });
    if (selection.hasItemType())
        c.add(n.col("I", "ItemTypeID") + QStringLiteral(" = ?"), { selection.itemTypeID });
    return c;
}

void forEachRow(db::Database& db, const QString& sql, const QVariantList& params,
    const std::function<void(db::Rows&)>& row)
{
    db.connect();
    // The callback gets the row set already standing on a row; it should read from it and leave
    // next() to this loop.
    db::forQuery(db, sql, params, QString(), [&row](db::Rows& q) {
        while (q.next())
            row(q);
    });
}

int intAt(const db::Rows& q, int column) { return q.value(column).toInt(); }

double floatAt(const db::Rows& q, int column) { return q.value(column).toDouble(); }

QString textAt(const db::Rows& q, int column)
{
    const QVariant v = q.value(column);
    return v.isNull() ? QString() : v.toString();
}

bool isNullAt(const db::Rows& q, int column) { return q.value(column).isNull(); }

QDate dateAt(db::Database& db, const db::Rows& q, int column)
{
    // Backends may store dates in their own form, so the backend converts the value before it is
    // read as a date.
    return db.backend().fromStorage(db::FieldType::Date, q.value(column)).toDate();
}

double cleanQuantity(double quantity)
{
    const double scaled = std::round(quantity * 1e7);
    // Covers input that is not finite and numbers so large that the scaling overflows; they come
    // back unchanged.
    if (!std::isfinite(scaled))
        return quantity;
    const double cleaned = scaled / 1e7;
    return cleaned == 0 ? 0.0 : cleaned; // never -0
}

qint64 cents(double quantity, double unitCost)
{
    // Multiplied in long double and rounded once at the end: 3 at 0.333 is 99.9, so 100 cents.
    return qint64(RoundIt((long double)quantity * (long double)unitCost * 100.0L));
}

} // namespace pantrio::FigureSql
