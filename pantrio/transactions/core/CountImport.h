#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace pantrio {

/** Counted quantities read from files, as kitchens count with a clipboard and a spreadsheet
 *  or with a scanner. A file whose heading line (among its first lines, after any lines that
 *  say what the sheet is) names the item number column ("Item no.", "Item No", "Item number")
 *  and the count column ("Count", "Counted", "Current Quantity", "Quantity") is read by those
 *  two columns, in whatever order they stand, its other columns (a description, a mark)
 *  ignored, a line without an item number (a type's heading, a total) or without a count (an
 *  item left uncounted) passed over. Without such a heading: one line per item, the item number
 *  and the counted quantity, a header line optional. Fields are separated by a semicolon, a tab
 *  or a comma (the heading, else the first line that holds one decides for its file), fields
 *  optionally in double quotes. Quantities are read in the
 *  user's locale or with a dot as the decimal point, never with thousands separators (so
 *  "1,5" is one and a half where the comma is the decimal point and no number elsewhere).
 *  Files in UTF-8, UTF-16 or UTF-32 with a byte-order mark, UTF-8 without one, or else Latin-1.
 *
 *  Several files (one per counter or shelf) add up item by item. A line that names no item of
 *  the list, holds no usable number, holds more than the two fields, is too long, or repeats an
 *  item already counted in the same file is not used and becomes an issue; so does a file that
 *  cannot be read, is too large, is empty or is not text. Nothing else is read from the files:
 *  their text is never run or interpreted beyond these two fields. */
class CountImport {
    Q_DECLARE_TR_FUNCTIONS(CountImport)
public:
    enum class Problem {
        NotListed, // the item number names no item of the list
        NoNumber, // the quantity is missing or not a number
        Negative, // a count below zero
        TooLargeCount, // a count beyond MaxCount
        ExtraFields, // more than an item number and a quantity
        Repeated, // the item was counted on an earlier line of the same file
        TooLong, // the line passes MaxLineLength characters
        Unreadable, // the file cannot be opened or read
        TooLarge, // the file passes MaxFileBytes
        Empty, // the file holds no count at all
        NotText, // the file holds control characters: not a text file
        AboveBooks, // a count (or the files' sum) above what typing allows: above the books
        TooPrecise, // more decimals than the count box shows
    };
    /** A line (or a whole file, line 0) that is not used. */
    struct Issue {
        QString file; // the file's name without its folder
        int line = 0; // 1-based; 0 for the whole file
        Problem problem = Problem::NotListed;
        QString detail; // the item number or quantity as read (shortened), or the read error
        int firstLine = 0; // Repeated: the line that counted the item
    };

    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
    static constexpr int MaxLineLength = 1000;
    static constexpr double MaxCount = 1e9;
    /** The issues a message lists before it only says how many more there are. */
    static constexpr int ListedIssues = 25;

    /** An item of the count list: its key and the largest count typing allows for it. */
    struct Listed {
        int itemID = 0;
        double highest = MaxCount;
        double books = 0; // the book quantity the message names
    };

    /** `listed`: item number → item key, the items of the count list. `locale`: the user's. */
    explicit CountImport(QHash<QString, int> listed, QLocale locale = QLocale());
    /** The same, each item held to its own largest count. */
    explicit CountImport(QHash<QString, Listed> listed, QLocale locale = QLocale());
    /** The decimals a count may have, as the count box shows them. */
    void setDecimals(int decimals) { m_decimals = decimals; }

    /** Counts the files add to (the counts already entered), held to the same range. */
    void startFrom(const QHash<int, double>& counts);
    /** Reads the file at `path` (its name is used in issues). */
    void addFile(const QString& path);
    /** Reads the bytes of a file called `fileName`. */
    void addData(const QString& fileName, const QByteArray& bytes);

    /** Item key → counted quantity, summed over the files read. */
    const QHash<int, double>& counts() const { return m_counts; }
    /** File name → the items its lines counted, in the order the files were read. */
    const QList<QPair<QString, int>>& itemsByFile() const { return m_itemsByFile; }
    const QList<Issue>& issues() const { return m_issues; }
    bool hasIssues() const { return !m_issues.isEmpty(); }

    /** One issue as a line of the message: "<file> line <n>: <reason>" or "<file>: <reason>". */
    static QString issueText(const Issue& issue);
    /** Every issue (up to ListedIssues, then how many more), one a line, under a heading. */
    QString issuesText() const;

private:
    void readText(const QString& fileName, const QString& text);
    bool parseQuantity(const QString& text, double* value, QChar separator) const;
    /** Takes one count of a line: checked against the item's range and the decimals, added. */
    void take(const QString& fileName, int lineNo, const Listed& item, const QString& text,
        double quantity, QHash<int, int>& countedOn, const QString& itemNo, int* taken);

    QHash<QString, Listed> m_listed;
    QLocale m_locale;
    int m_decimals = 3;
    QList<QPair<QString, int>> m_itemsByFile;
    QHash<int, double> m_counts;
    QList<Issue> m_issues;
};

} // namespace pantrio
