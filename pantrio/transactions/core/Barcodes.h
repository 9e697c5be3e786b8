#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class Database;
class Query;
class Table;
} // namespace db

namespace pantrio {

/** The codes printed on an item's packs (table PantrioBarcode): several per item, each unique
 *  across the items, each with the quantity one scan of it stands for. Codes of the lengths of
 *  EAN-8, UPC-A and EAN-13 that are all digits carry a check digit, which is verified before
 *  such a code is stored (a wrong one is stored only when the caller's question says so). */
class Barcodes {
    Q_DECLARE_TR_FUNCTIONS(Barcodes)
public:
    static constexpr int MaxLength = 48;

    /** One stored code. */
    struct Code {
        QString code;
        int itemID = 0;
        double quantity = 1; // how many of the item one scan counts; never below a tiny > 0
    };

    enum class CheckDigit {
        NotChecked, // not a code of the EAN-8, UPC-A or EAN-13 shape
        Valid,
        Invalid,
    };
    /** Whether a code of digits only with 8, 12 or 13 of them ends in its check digit. */
    static CheckDigit checkDigit(const QString& code);
    /** The check digit of the GTIN data `digits` (all digits, the check digit left off):
     *  weights 3 and 1 from the right, the sum's distance to the next multiple of ten. */
    static int gtinCheckDigit(const QString& digits);

    /** The code as it is stored: without leading and trailing spaces. UserError when it is
     *  empty, longer than MaxLength, or holds spaces or control characters. */
    static QString normalized(const QString& code);
    /** The quantity a stored value stands for: 1 when empty or not above zero. */
    static double scanQuantity(double stored) { return stored > 0 ? stored : 1; }

    explicit Barcodes(db::Database& db);
    ~Barcodes();
    Barcodes(const Barcodes&) = delete;
    Barcodes& operator=(const Barcodes&) = delete;

    /** The stored code equal to `code` (exactly, as scanned); none when no item has it. One
     *  read on the table's primary key. Whether its item still exists is the caller's look. */
    std::optional<Code> find(const QString& code);
    /** The item's codes in code order. */
    QList<Code> ofItem(int itemID);

    /** Asked for a code of the checked shape whose check digit is wrong: store it anyway? */
    using ConfirmCheckDigit = std::function<bool(const QString& message)>;

    /** Checks `code` for the item and gives it as it would be stored. UserError when the
     *  code is not usable (see normalized()) or another item that still exists has it (the
     *  message names that item); a wrong check digit asks `confirm` and throws base::SilentAbort
     *  when it says no (or when there is no one to ask). A code the item has already passes. */
    QString check(int itemID, const QString& code, const ConfirmCheckDigit& confirm);
    /** Gives `code` to the item with its scan quantity (below or at 0: 1) after check(). A
     *  code the item has gets the new quantity; one left behind by an item that no longer
     *  exists passes to this one. Returns the code as stored. */
    QString add(int itemID, const QString& code, double quantity, const ConfirmCheckDigit& confirm);
    /** Takes the code away from whichever item has it (nothing when none has it). */
    void remove(const QString& code);
    /** Takes every code of the item away (the item is gone). */
    void removeItem(int itemID);

    /** The refusal of a code another item has: the item's number and description. */
    static QString takenMessage(const QString& code, const QString& itemNo, const QString& name);
    /** The question about a wrong check digit, with the digit the code should end in. */
    static QString checkDigitQuestion(const QString& code);

private:
    db::Database& m_db;
    QString m_findSql; // the same text every scan, so a backend may keep it prepared
};

/** What a text typed or scanned into an item-number box names. */
struct ScannedItem {
    int itemID = 0;
    double quantity = 1; // the barcode's scan quantity; 1 for an item number
    bool byBarcode = false;
};

/** The item whose number is `text` (exactly, as a typed number is found), else the existing
 *  item that has `text` as a barcode; none when neither. `items` is the lookup item table. */
std::optional<ScannedItem> identifyItem(db::Table& items, Barcodes& barcodes, const QString& text);

/** A scan as the count screen reads it: an optional "<n>*" before the code counts n of it. */
struct ScanEntry {
    double times = 1;
    QString code;
};
/** Splits "5*0123456789012" into 5 and the code; a text without "*" is the code alone. None
 *  when the count before "*" is not a number above zero or no code follows it. */
std::optional<ScanEntry> parseScanEntry(const QString& text);

} // namespace pantrio
