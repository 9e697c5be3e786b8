#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace pantrio {

/** A receipt line still (partly) on the shelf at its location. */
struct Lot {
    int itemID = 0;
    int warehouseID = 0;
    int receiptID = 0;
    int seq = 0;
    QString receiptNo;
    QDate receiptDate;
    int vendorID = 0;
    QDate bestBefore; // null: the line has none
    double quantityLeft = 0;
};

/** A lot of the use-first list, with the names it is printed with. */
struct UseFirstLine {
    Lot lot;
    QString itemNo;
    QString itemDescription;
    QString vendorName;
    QString warehouseName;
    bool expired = false; // its best-before has passed
};

/** Expiring and expired lots at one location. */
struct LotCount {
    int warehouseID = 0;
    QString warehouseName;
    int expiring = 0; // best-before today or within the days asked
    int expired = 0; // best-before passed
};

/** Best-before dates of receipt lines (PantrioLot), the shelf lives that fill them in
 *  (PantrioItemShelfLife, PantrioItemTypeShelfLife), and which lots are left on the shelves.
 *  The given tables are only read. No widgets. */
class LotBook {
    Q_DECLARE_TR_FUNCTIONS(LotBook)
public:
    explicit LotBook(db::Database& db);

    // ---- best-before dates of receipt lines
    /** The dates of a receipt's lines by Seq (lines without one absent). */
    QHash<int, QDate> bestBeforeDates(int receiptID);
    /** Makes the receipt's dates these (Seq -> date; a null date: none), in one transaction;
     *  a Seq the receipt has no line for gets no row. */
    void replaceBestBeforeDates(int receiptID, const QHash<int, QDate>& dates);
    /** Removes the dates of a receipt (when the receipt goes). */
    void removeReceipt(int receiptID);
    /** Gives a reversal the dates of the receipt it reverses (IReceipt.ReversalOf), line by
     *  line (same Seq). Runs in the caller's transaction. */
    void copyDatesToReversal(int reversalID);

    /** Refuses a best-before date before the receipt's date (base::UserError); an empty date, or
     *  a receipt without a date, passes. */
    static void checkBestBefore(const QDate& bestBefore, const QDate& receiptDate);
    /** The refusal text of checkBestBefore. */
    static QString beforeReceiptMessage(const QDate& bestBefore, const QDate& receiptDate);

    // ---- shelf lives
    /** The date a new line of this item received on receiptDate starts with: receiptDate plus
     *  the item's shelf life (its own, else its type's: ShelfLives); null when it has none or
     *  there is no receipt date. */
    QDate defaultBestBefore(int itemID, const QDate& receiptDate);

    // ---- what is left on the shelves
    /** Which lots to read: a location (0: all), an item (0: all). */
    struct Selection {
        int warehouseID = 0;
        int itemID = 0;
    };
    /** The posted receipt lines still on hand (see RemainingLots), each at its location and
     *  net of its posted reversals; per item and location newest first. */
    QList<Lot> remainingLots(const Selection& selection);

    /** The use-first list: the lots left at the location (0: all) whose best-before is on or
     *  before today + days (passed ones marked expired), soonest first, then by item number. */
    QList<UseFirstLine> useFirst(int warehouseID, const QDate& today, int days);
    /** The soonest best-before among the item's lots left at the location; null when none. */
    QDate soonestBestBefore(int itemID, int warehouseID);
    /** Per location (by name), the expiring and expired lots of useFirst(0, today, days); the
     *  locations without either are left out. */
    QList<LotCount> countsByLocation(const QDate& today, int days);

    /** The days the use-first list looks ahead unless told otherwise. */
    static constexpr int DefaultDays = 3;

private:
    QString n(const char* name) const;

    db::Database& m_db;
};

} // namespace pantrio
