/*
 * Keeps one document's rows of a line table in view, hands out their line numbers and can put the
 * rows back as they stood before. showDocument() sets the key that the other queries filter on, so
 * it has to come first. Reading the last number, copying the rows and counting them run as queries
 * of their own, which leaves the shared line cursor where it is. A restore writes to the table by
 * statement and then refreshes that cursor.
 */
#include "pantrio/transactions/core/DocumentLines.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace pantrio {

namespace {
    const QString Seq = QStringLiteral("Seq");
}

DocumentLines::DocumentLines(db::Table& lines, QString keyField, QStringList snapshotFields)
    : m_lines(lines)
    , m_keyField(std::move(keyField))
    , m_snapshotFields(std::move(snapshotFields))
{
    // A restore writes back these fields and nothing else, so without the key the rows would no
    // longer belong to their document.
    Q_ASSERT(m_snapshotFields.contains(m_keyField) && m_snapshotFields.contains(Seq));
}

db::Database& DocumentLines::database() const { return m_lines.database(); }

QString DocumentLines::column(const QString& field) const
{
    return database().dialect().quoteIdentifier(field);
}

void DocumentLines::showDocument(const QVariant& key)
{
    // m_key starts out null, so m_showing is what tells a first call with a null key from a
    // repeated one.
    if (m_showing && m_key == key && m_lines.isActive())
        return;
    m_key = key;
    m_showing = true;
    // A document without a key yet shows nothing: no line carries an empty key.
    const QVariant shown = key.isNull() ? QVariant(-1) : key;
    m_lines.setRange({ shown }, { shown });
    if (!m_lines.isActive())
        m_lines.open();
}

void DocumentLines::readNextSeq()
{
    db::Query q(database());
    q.setSql(
        { QStringLiteral("SELECT max(%1) AS %2 FROM %3")
                .arg(column(Seq), column(QStringLiteral("LastSeq")), column(m_lines.tableName())),
            QStringLiteral("WHERE %1=:Key ").arg(column(m_keyField)) });
    q.param(QStringLiteral("Key")).setValue(m_key);
    q.open();
    // max() over no rows still yields one row, with NULL in it, which reads as 0. Gaps are not
    // filled: with 1, 2 and 5 stored, the next number is 6.
    m_nextSeq = q.asInteger(QStringLiteral("LastSeq")) + 1;
    q.close();
}

void DocumentLines::numberLine(db::Dataset& line)
{
    db::Field& seq = line.field(Seq);
    // A line that already has its number keeps it and uses none up, so storing an edited line
    // again does not move it.
    if (!seq.isNull())
        return;
    seq.setAsInteger(m_nextSeq);
    ++m_nextSeq;
}

void DocumentLines::takeSnapshot()
{
    if (m_snapshotTaken)
        return;
    QStringList columns;
    for (const QString& f : m_snapshotFields)
        columns << column(f);
    db::Query q(database());
    q.setSql({ QStringLiteral("SELECT %1 FROM %2")
                   .arg(columns.join(QStringLiteral(", ")), column(m_lines.tableName())),
        QStringLiteral("WHERE %1 = :Key").arg(column(m_keyField)),
        QStringLiteral("ORDER BY %1").arg(column(Seq)) });
    q.param(QStringLiteral("Key")).setValue(m_key);
    q.open();
    QList<QVariantList> rows;
    for (q.first(); !q.eof(); q.next()) {
        QVariantList row;
        for (const QString& f : m_snapshotFields)
            row << q.field(f).value();
        rows << row;
    }
    q.close();
    // Set only after the whole read, so an error on the way leaves no half snapshot marked as
    // taken.
    m_snapshot = rows;
    m_snapshotTaken = true;
}

void DocumentLines::restoreSnapshot()
{
    // A snapshot without rows is still restored and empties the document; without this test, a
    // missing one would do the same.
    if (!m_snapshotTaken)
        return;
    db::Database& db = database();
    QStringList columns, marks;
    for (const QString& f : m_snapshotFields) {
        columns << column(f);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(column(m_lines.tableName()), columns.join(QStringLiteral(", ")),
                                   marks.join(QStringLiteral(", ")));
    {
        // The document's lines go back to the snapshot entirely or not at all.
        db::Transaction transaction(db);
        // The old rows go first, as a row put back under the same key and Seq would clash with the
        // one still stored.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(column(m_lines.tableName()), column(m_keyField)),
            { m_key });
        for (const QVariantList& row : std::as_const(m_snapshot))
            db.exec(insert, row);
        transaction.commit();
    }
    if (m_lines.isActive())
        m_lines.refresh();
}

int DocumentLines::storedLineCount() const
{
    db::Query q(database());
    q.setSql({ QStringLiteral("SELECT COUNT(*) AS %1 FROM %2")
                   .arg(column(QStringLiteral("Lines")), column(m_lines.tableName())),
        QStringLiteral("WHERE %1 = :Key").arg(column(m_keyField)) });
    q.param(QStringLiteral("Key")).setValue(m_key);
    q.open();
    const int n = q.asInteger(QStringLiteral("Lines"));
    q.close();
    return n;
}

} // namespace pantrio
