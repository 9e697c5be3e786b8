#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Database;
}

/** How the master rows that carry a number for users and a hidden identifier (items, vendors)
 *  are numbered from their one-row control table, and the rule that keeps a number to one row. */
namespace pantrio::ControlNumbers {

/** Attempts at taking a number before a new row is left without one. */
constexpr int NumberAttempts = 150;
/** A counter below FirstNumber or above LastNumber starts again at FirstNumber. */
constexpr int FirstNumber = 1001;
constexpr int LastNumber = 10000000;
/** An identifier counter at 0 starts at FirstID. */
constexpr int FirstID = 10000;

/** The control table and its two counters, for example ItemCtl's NextItemNo and NextItemID. */
struct Counters {
    QString table;
    QString numberField;
    QString idField;
};

struct Taken {
    QString number; // empty when no number could be taken
    int id = 0;
};

/** One attempt: opens the control table exclusively and, inside one transaction, takes the
 *  number counter (restarted at FirstNumber when outside FirstNumber..LastNumber) and the
 *  identifier counter (FirstID when 0) and stores both increased by one. A missing counter row
 *  is created. Throws on any failure, and then nothing was taken. */
Taken take(db::Database& db, const Counters& counters);

/** Up to NumberAttempts attempts without pause, each failure swallowed (the control table is
 *  typically open on another workstation for the moment); an empty number when all of them
 *  fail, which the number check then reports when the row is stored. */
Taken allocate(db::Database& db, const Counters& counters);

/** True when a row of `table` other than the one whose `keyField` is `key` (null: a row not yet
 *  stored) has `number` in `numberField` (compared exactly). */
bool isTakenByAnother(db::Database& db, const QString& table, const QString& numberField,
    const QString& number, const QString& keyField, const QVariant& key);

} // namespace pantrio::ControlNumbers
