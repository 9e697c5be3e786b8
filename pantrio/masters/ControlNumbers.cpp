/*
 * Numbers new master rows from a control table's two counters, and tests whether a number is
 * already in use. allocate() repeats take() until an attempt delivers a number; an attempt opens,
 * updates and closes the control table itself, so a retry starts from the stored counters.
 * isTakenByAnother() doesn't touch the counters: it counts matching rows in the master table.
 */
#include "pantrio/masters/ControlNumbers.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace pantrio::ControlNumbers {

Taken take(db::Database& db, const Counters& counters)
{
    db::Table ctl(db, counters.table);
    // Must precede open(): the exclusive hold keeps a second workstation from reading the same
    // counters before they are increased.
    ctl.setExclusive(true);
    ctl.open();
    Taken taken;
    {
        db::Transaction transaction(db);
        ctl.first();
        ctl.edit(); // appends the counter row when there is none
        int nextNo = ctl.asInteger(counters.numberField);
        // A stored 10000000 is still handed out and leaves 10000001; the next call finds that too
        // high, hands out 1001 and stores 1002.
        if (nextNo < FirstNumber || nextNo > LastNumber)
            nextNo = FirstNumber;
        int nextID = ctl.asInteger(counters.idField);
        if (nextID == 0)
            nextID = FirstID;
        ctl.field(counters.numberField).setAsInteger(nextNo + 1);
        ctl.field(counters.idField).setAsInteger(nextID + 1);
        ctl.post();
        transaction.commit();
        // Handed out only once the counters are stored, so a failed attempt takes nothing.
        taken.number = QString::number(nextNo);
        taken.id = nextID;
    }
    ctl.flushBuffers();
    ctl.close();
    return taken;
}

Taken allocate(db::Database& db, const Counters& counters)
{
    for (int attempt = 0; attempt < NumberAttempts; ++attempt) {
        try {
            Taken n = take(db, counters);
            if (!n.number.isEmpty())
                return n;
        } catch (...) {
            // The control table is busy (or failed): try again; the number check reports it
            // when every attempt failed.
        }
    }
    return {};
}

bool isTakenByAnother(db::Database& db, const QString& table, const QString& numberField,
    const QString& number, const QString& keyField, const QVariant& key)
{
    db.connect();
    const db::Dialect& d = db.dialect();
    QString sql = QStringLiteral("SELECT COUNT(*) AS Taken FROM %1 WHERE %2 = :Number")
                      .arg(d.quoteIdentifier(table), d.quoteIdentifier(numberField));
    // Left out for a null key, because in SQL a comparison with NULL is never true and the count
    // would be 0 whatever the table holds.
    if (!key.isNull())
        sql += QStringLiteral(" AND %1 <> :Key").arg(d.quoteIdentifier(keyField));
    db::Query q(db);
    q.setSql(sql);
    q.param(QStringLiteral("Number")).setAsString(number);
    if (!key.isNull())
        q.param(QStringLiteral("Key")).setValue(key);
    q.open();
    const bool taken = q.asInteger(QStringLiteral("Taken")) > 0;
    q.close();
    return taken;
}

} // namespace pantrio::ControlNumbers
