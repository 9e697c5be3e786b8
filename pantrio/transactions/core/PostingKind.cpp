/*
 * Builds the SQL and the common movement fields with which a posting run reads and marks one kind
 * of document; table names, key field and line details come from derived kinds through virtual
 * methods. The selection and the single-document read share selectFrom() and headerColumn(), so a
 * kind whose FROM clause gives the header table an alias has to return that same alias from
 * headerAlias(). The default hooks hold no document back, post every line and change nothing
 * beyond the ledger.
 */
#include "pantrio/transactions/core/PostingKind.h"

#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"

#include <QCoreApplication>

namespace pantrio {

PostingKind::~PostingKind() = default;

QString PostingKind::countText(int documents) const
{
    return QString::number(documents) + countSuffix();
}

QString PostingKind::headerAlias() const { return QString(); }

QString PostingKind::selectFrom(const db::Dialect& dialect) const
{
    return QStringLiteral("SELECT * FROM %1").arg(dialect.quoteIdentifier(headerTable()));
}

QString PostingKind::headerColumn(const db::Dialect& dialect, const QString& field) const
{
    const QString column = dialect.quoteIdentifier(field);
    const QString alias = headerAlias();
    // The alias goes in unquoted: alias h and field Posted give h. followed by the quoted column,
    // which keeps the name unambiguous in a join.
    return alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
}

QStringList PostingKind::selectionSql(const db::Dialect& dialect) const
{
    // An empty flag reads as false: such a document is not posted either.
    const QString posted = headerColumn(dialect, QStringLiteral("Posted"));
    return {
        selectFrom(dialect),
        QStringLiteral("WHERE (%1 = %2 OR %1 IS NULL)").arg(posted, dialect.booleanLiteral(false)),
        // Key order, the order in which the documents were entered: the averages that the
        // run computes depend on the order, so it is the same on every run.
        QStringLiteral("ORDER BY %1").arg(headerColumn(dialect, keyField())),
    };
}

QStringList PostingKind::documentSql(const db::Dialect& dialect) const
{
    return {
        selectFrom(dialect),
        QStringLiteral("WHERE %1 = :Key").arg(headerColumn(dialect, keyField())),
    };
}

QString PostingKind::markPostedSql(const db::Dialect& dialect) const
{
    const QString posted = dialect.quoteIdentifier(QStringLiteral("Posted"));
    // AND binds tighter than OR, so without the parentheses the update would also mark every other
    // document whose flag is null.
    return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = :Key AND (%2 = %5 OR %2 IS NULL)")
        .arg(dialect.quoteIdentifier(headerTable()), posted, dialect.booleanLiteral(true),
            dialect.quoteIdentifier(keyField()), dialect.booleanLiteral(false));
}

QStringList PostingKind::linesSql(const db::Dialect& dialect) const
{
    return {
        QStringLiteral("SELECT * FROM %1").arg(dialect.quoteIdentifier(lineTable())),
        QStringLiteral("WHERE %1 = :Key").arg(dialect.quoteIdentifier(keyField())),
        QStringLiteral("ORDER BY %1").arg(dialect.quoteIdentifier(QStringLiteral("Seq"))),
    };
}

QString PostingKind::holdBack(db::Dataset&) const { return QString(); }

bool PostingKind::postsLine(db::Dataset&) const { return true; }

void PostingKind::changeBeyondLedger(const Movement&, Ledger&) const { }

Movement PostingKind::headerMovement(
    db::Dataset& header, int transType, const QString& dateField, Movement::Source source) const
{
    // Item, quantity and unit cost stay at their defaults here, since they belong to addLine().
    Movement m;
    m.transType = transType;
    m.warehouseID = header.asInteger(QStringLiteral("WarehouseID"));
    m.glYear = header.asInteger(QStringLiteral("GLYear"));
    m.glPeriod = header.asInteger(QStringLiteral("GLPeriod"));
    m.date = header.asDate(dateField);
    m.description = descriptionOf(header);
    m.source = source;
    m.sourceID = header.asInteger(keyField());
    return m;
}

Movement PostingKind::movementOf(db::Dataset& header, db::Dataset& line) const
{
    Movement m = documentMovement(header);
    addLine(m, header, line);
    return m;
}

QString PostingKind::lockMessage(const QString& tableText)
{
    // The argument is filled in after translation, so a translated text must keep its %1.
    return QCoreApplication::translate(
        "PostingKind", "Unable to lock %1 table... this table is being updated by another job.")
        .arg(tableText);
}

} // namespace pantrio
