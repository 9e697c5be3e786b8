#pragma once

// The internals the units of a table cursor share (Table.cpp, TableRows.cpp, TableStore.cpp);
// nothing outside them includes this.

#include "platform/db/Backend.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/KeyOrder.h"
#include "platform/db/KeysetSql.h"
#include "platform/db/LockManager.h"
#include "platform/db/RowCache.h"
#include "platform/db/Table.h"

#include <QByteArray>
#include <QHash>
#include <optional>

namespace db {

/** Rows read on from a row whose position is not known; doubled as the reading goes on. */
constexpr int FirstStepRows = 16;
/** The rows read first when nothing is cached yet: a screenful. */
constexpr int FirstWindowRows = 60;

struct Table::Private {
    Database& db;
    TableDef def;
    bool haveDef = false;
    TableShape shape;
    KeyOrder order;
    std::unique_ptr<KeysetSql> sql;
    RowCache cache { Table::MaxCachedRows };
    int stepRows = FirstStepRows;

    bool ranged = false;
    QVariantList rangeStart, rangeEnd;
    std::optional<SqlCondition> filterCond;

    // After our own store or delete the row count follows by arithmetic, so that finding the
    // stored row does not count a big table again: the count before, and what was done.
    enum class Change { None, Insert, Update, Delete };
    Change change = Change::None;
    int countBeforeChange = -1;
    bool changeTouchesBase = true; // an update changed a field of the range or filter
    QList<bool> baseFields; // per field: read by the range or the filter
    // Per field: part of a unique index (or numbered by the database), where an update could
    // fail on the data.
    QList<bool> keyFields;
    bool rolledBack = false; // a rollback came while editing: rows read may be gone

    // Statement texts by the columns they give (one letter a field: 'y' given, 'n' not).
    QHash<QByteArray, Backend::InsertStatement> inserts;
    QHash<QByteArray, QString> updates;

    LockManager::HolderId holder = 0;
    bool haveHolder = false;
    // While this cursor holds the table lock no other cursor edits, inserts or deletes here:
    // rows read since it was taken are as stored, as long as no statement outside the
    // cursors ran (Database::writeSerial()).
    bool lockFresh = false;
    quint64 lockSerial = 0;
    // Under such a lock, the rows this cursor found or stored by their whole key in a unique
    // order, so that finding one of them again reads nothing (cleared with the lock).
    bool keysKnowable = false; // the order is unique and compares its keys exactly
    QHash<QByteArray, QVariantList> known;
    QMetaObject::Connection rollbackConnection;
    QMetaObject::Connection reconnectConnection;
    bool recordLocked = false;
    QVariantList lockedKey;
    // A row found by its whole key inside a transaction is locked with its reading (softly,
    // see LockManager) while this cursor's finds have lately been followed by an edit of the
    // row found: the edit then reads nothing.
    bool identityIsIndex = false; // the order's fields are the row's identity, in its order
    int findsEdited = 0; // rises with each find followed by its edit, falls with each not
    QVariantList foundKey; // the identity of the row the last find landed on
    bool foundEdited = false;
    QVariantList softKey; // the record lock taken with a find
    quint64 softSerial = 0; // Database::writeSerial() then

    explicit Private(Database& database)
        : db(database)
    {
    }
    KeysetSql& keyset() { return *sql; }
};

/** The condition of a locate: each field equal to its value (an empty field matching the
 *  empty reading), case and partial keys as the options say. */
Cond locateCondition(Database& db, const TableShape& shape, const QStringList& fields,
    const QVariantList& values, LocateOptions options, const QString& tableName);

/** The first n key values as bytes that are equal exactly when the values are. */
QByteArray keyBytes(const QVariantList& values, int n);

} // namespace db
