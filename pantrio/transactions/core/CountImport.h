#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace pantrio {

/** Counted quantities read from files, as kitchens count with a clipboard and a spreadsheet
 *  or with a scanner: one line per item, the item number and the counted quantity, separated
 *  by a semicolon, a tab or a comma (the first line that holds one decides for its file),
 *  fields optionally in double quotes, a header line optional. Quantities are read in the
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

    /** `listed`: item number → item key, the items of the count list. `locale`: the user's. */
    explicit CountImport(QHash<QString, int> listed, QLocale locale = QLocale());

    /** Reads the file at `path` (its name is used in issues). */
    void addFile(const QString& path);
    /** Reads the bytes of a file called `fileName`. */
    void addData(const QString& fileName, const QByteArray& bytes);

    /** Item key → counted quantity, summed over the files read. */
    const QHash<int, double>& counts() const { return m_counts; }
    const QList<Issue>& issues() const { return m_issues; }
    bool hasIssues() const { return !m_issues.isEmpty(); }

    /** One issue as a line of the message: "<file> line <n>: <reason>" or "<file>: <reason>". */
    static QString issueText(const Issue& issue);
    /** Every issue (up to ListedIssues, then how many more), one a line, under a heading. */
    QString issuesText() const;

private:
    void readText(const QString& fileName, const QString& text);
    bool parseQuantity(const QString& text, double* value) const;

    QHash<QString, int> m_listed;
    QLocale m_locale;
    QHash<int, double> m_counts;
    QList<Issue> m_issues;
};

} // namespace pantrio
