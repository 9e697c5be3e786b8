#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

namespace pantrio {

/** The lines of the one document an entry screen shows (IRecDet, IAdjDet, IUsageDet): the line
 *  cursor narrowed to the header's key, the next line number, and the snapshot of the stored
 *  lines that Cancel puts back. No widgets.
 *
 *  Lines are stored one by one as they are entered; the snapshot is what the document held
 *  before the screen's first line change, so that Cancel can give back exactly those lines
 *  (their Seq, item, quantities and costs). */
class DocumentLines {
public:
    /** `lines`: a cursor over the line table (ordered by its primary key, header key then Seq);
     *  `keyField`: the header key it carries ("ReceiptID"); `snapshotFields`: the fields a
     *  snapshot keeps and a restore writes back, the key and "Seq" among them. */
    DocumentLines(db::Table& lines, QString keyField, QStringList snapshotFields);

    db::Table& table() const { return m_lines; }
    const QString& keyField() const { return m_keyField; }
    const QStringList& snapshotFields() const { return m_snapshotFields; }

    /** Narrows the cursor to the lines of the document with this key (opening it when closed);
     *  a null key shows no lines. Nothing happens when it shows that document already. */
    void showDocument(const QVariant& key);
    /** The key of the document shown; null before showDocument(). */
    const QVariant& documentKey() const { return m_key; }

    /** The next line number: the largest Seq stored for the document plus one, 1 when it has
     *  no lines (read when an existing document goes into edit). */
    void readNextSeq();
    /** A new document's lines start at 1. */
    void resetNextSeq() { m_nextSeq = 1; }
    int nextSeq() const { return m_nextSeq; }
    /** Gives `line` (being stored) the next line number when its Seq is empty, and counts the
     *  next number up. Numbers are never given back while the screen lives. */
    void numberLine(db::Dataset& line);

    bool snapshotTaken() const { return m_snapshotTaken; }
    /** The first call copies every stored line of the document in Seq order (none is still a
     *  snapshot); later calls do nothing. */
    void takeSnapshot();
    /** The snapshot's rows: the values of snapshotFields() per line. */
    const QList<QVariantList>& snapshot() const { return m_snapshot; }
    /** Gives the document back the lines of the snapshot: in one transaction, deletes every
     *  stored line of the document and writes each snapshot row again, by statement so that no
     *  line event runs; then reads the cursor again. The line cursor's pending change must have
     *  been discarded first. Nothing happens when no snapshot was taken. Throws
     *  db::EngineError, and then the lines are as they were. */
    void restoreSnapshot();

    /** The lines stored for the document. */
    int storedLineCount() const;

private:
    db::Database& database() const;
    QString column(const QString& field) const;

    db::Table& m_lines;
    QString m_keyField;
    QStringList m_snapshotFields;
    QVariant m_key;
    bool m_showing = false;
    int m_nextSeq = 1;
    bool m_snapshotTaken = false;
    QList<QVariantList> m_snapshot;
};

} // namespace pantrio
