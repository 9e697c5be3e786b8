#include "platform/db/Counter.h"

#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"

namespace db {

int takeCounter(Database& db, const QString& table, const QString& field, int count, int firstValue)
{
    Table control(db, table);
    control.setExclusive(true);
    // Another workstation taking a number holds the table for a moment; open() waits for it
    // as for a record lock (the session's retries) before it gives up with TableLocked.
    control.open();

    Transaction tx(db);
    // Rows read before the transaction began may be stale: read again inside it.
    control.refresh();
    control.first();
    if (control.isEmpty()) {
        control.append();
        for (const auto& f : control.fields()) {
            if (f->kind() == Field::Kind::Data
                && (f->type() == FieldType::Integer || f->type() == FieldType::SmallInt))
                f->setAsInteger(firstValue);
        }
    } else {
        control.edit(); // takes the row's lock and reads it afresh
    }
    Field& counter = control.field(field);
    const int value = counter.isNull() ? firstValue : counter.asInteger();
    counter.setAsInteger(value + count);
    control.post();
    tx.commit();
    control.close();
    return value;
}

} // namespace db
