#pragma once

#include "pantrio/shell/FiscalPeriod.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

/** What the documents (receipts, adjustments, usage) share that is not about widgets: the key
 *  and number taken from a control table, a new document's date and period, the period checks
 *  as the entry screens apply them, the checks of a line's item, and the required-field and
 *  posted refusals. Each document's own rules (ReceiptRulesInv, AdjustmentRulesInv) put these
 *  together in the order that document checks them. */
namespace pantrio::DocumentRules {

/** The counters of a one-row control table that a new document takes its key and number from. */
struct Numbering {
    QString table; // "ItemCtl"
    QString idField; // "NextInvReceiptID"
    QString numberField; // "NextInvReceiptNo"; empty: the document has no number of its own
    /** A number counter below FirstDocumentNo or above LastDocumentNo starts again here. */
    int restartNumber = 1001;
    /** Makes the control row when the table has none (before the exclusive open); may be empty. */
    std::function<void(db::Database&)> ensureRow;
    /** Fills the control row appended when the table has none, inside the transaction that
     *  takes the numbers (so that the counters start where the documents end); without it
     *  the appended row's counters start at 0. */
    std::function<void(db::Database&, db::Table& control)> firstRow;
};

struct Taken {
    int id = 0;
    QString number; // decimal text; empty when the document has no number
};

/** Takes a new document's key and number: opens the control table for exclusive use, and in one
 *  transaction reads the counters (making the row when there is none), moves the number
 *  counter to restartNumber first when it is outside FirstDocumentNo..LastDocumentNo, stores
 *  both counters plus one, runs `write` with the numbers taken (when given: the document
 *  written under them, in the same transaction), commits and closes the table. Keys and
 *  numbers are used up even when the document is cancelled. Throws db::EngineError (the table
 *  in use elsewhere, for example) or what `write` throws: then nothing was taken or written. */
Taken takeNumbers(db::Database& db, const Numbering& numbering,
    const std::function<void(const Taken&)>& write = {});

/** The organisation's fiscal settings as stored now (the Company row; all zero without one). */
FiscalSettings companySettings(db::Database& db);

/** A new document's defaults: the date field := today, Posted := false, and the default period
 *  (the organisation's default period where it is above 0, else the month and year of today). */
void startDocument(db::Dataset& header, const QString& dateField, const FiscalSettings& settings,
    const QDate& today);

/** The period checks of a document that is not posted, in order: no current fiscal year, a
 *  year before it and a period outside the allowed range refuse with a base::FieldError on
 *  GLPeriod (the period box takes the focus); a period outside the expected range is put to
 *  `ask` (the screen's "Warning" box) and throws base::SilentAbort unless the answer is to go
 *  on. A posted document passes. */
void checkPeriod(const FiscalSettings& settings, db::Dataset& header, const PeriodAsk& ask);

/** A field the standard refusal names: "Field '<label>' must have a value". */
struct RequiredField {
    QString field;
    QString label;
};
/** Refuses the first empty field of `fields` with a base::FieldError on it. */
void requireFields(db::Dataset& row, const QList<RequiredField>& fields);
/** "Field '<label>' must have a value...\rMake changes or press Esc to undo", a line's refusal. */
QString lineFieldRequired(const QString& label);

/** How a line's item was chosen; it decides how a suspended item is refused. */
enum class ItemChoice {
    ByNumber, // typed in "Item no." or taken from the item search
    ByDescription, // picked from the description list
};

/** The texts of the item checks; the usage document words two of them with "\r\n". */
struct ItemMessages {
    QString notFound; // a typed number or key no item has
    QString suspended; // a suspended item chosen by number
    QString lineItemNotFound; // a line stored with an item that is gone
};
/** The receipts' and adjustments' texts. */
ItemMessages itemMessages();

/** The item whose ItemNo is exactly `number` (case counts) in the lookup `items`; 0 when none. */
int itemByNumber(db::Table& items, const QString& number);
/** True when the lookup `items` has the item. */
bool itemExists(db::Table& items, const QVariant& itemID);

/** The check when a line's item is set to a non-zero `itemID`: by number, an unknown item is
 *  refused with messages.notFound and a suspended one with messages.suspended; by description,
 *  a suspended item is refused with "Item '<ItemNo>: <ItemDescription>' has been suspended".
 *  Throws base::UserError; the line then keeps its item. */
void checkItemChoice(db::Table& items, int itemID, ItemChoice choice, const ItemMessages& messages);

/** True when the lookup `locations` has the location (an empty key has none). */
bool locationExists(db::Table& locations, const QVariant& warehouseID);

/** Refuses the line stored without an item or with one the lookup `items` lacks, with a
 *  base::FieldError on the line's ItemID (the "Item no." column). */
void checkLineItem(db::Dataset& line, db::Table& items, const ItemMessages& messages);

/** The refusal of a document without lines: a base::FieldError on the lines (no field), which
 *  puts the focus on the line grid. */
[[noreturn]] void refuseNoLines(const db::Dataset& lines, const QString& message);

/** The range a line's figures keep at entry, so that what the posting computes from them (line
 *  values, their sums, the stock's value at its average) stays well inside the money type, a
 *  64-bit count of ten-thousandths (about 9.2 x 10^14). */
namespace Limits {
    inline constexpr double Quantity = 1e9; // a quantity, either sign
    inline constexpr double UnitCost = 1e9; // a unit cost, either sign
    inline constexpr double Amount = 1e12; // a quantity times its unit cost, either sign
} // namespace Limits

/** Refuses (base::UserError naming the limit) a quantity beyond Limits::Quantity; `label` is the
 *  column's title. */
void checkQuantityRange(const QString& label, double quantity);
/** Refuses a unit cost beyond Limits::UnitCost. */
void checkUnitCostRange(const QString& label, double unitCost);
/** Refuses a line whose quantity times unit cost is beyond Limits::Amount. */
void checkAmountRange(double quantity, double unitCost);

/** A line field whose figure keeps its range, and the title its refusal names. */
struct LineFigure {
    QString field; // empty: the document has none
    QString title;
};
/** Keeps the quantity and the unit cost of `lines` (and so their product) within their ranges
 *  as they are set: a value beyond is refused (base::UserError naming the limit) before it is
 *  taken, unless `takenAsStored` says the lines are being given back as they were stored. */
void keepLineRanges(db::Dataset& lines, const LineFigure& quantity, const LineFigure& unitCost,
    std::function<bool()> takenAsStored);

/** The list column "Period": the period, a slash and the year ("3/2005"); empty when both
 *  are empty. */
QString periodText(const QVariant& period, const QVariant& year);
/** The list column "Posted": "Yes" or "No". */
QString postedText(bool posted);

} // namespace pantrio::DocumentRules
