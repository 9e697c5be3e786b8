// A document's lines without a screen: the next line number, and the snapshot that Cancel
// restores exactly.

#include "tests/pantrio/transactions/core/DocumentRulesFixture.h"

#include <QTest>

using Answer = ui::Prompter::Answer;
using pantrio::DocumentRules::ItemChoice;

// QObject has to be the first base class, since moc expects it there. The fixture supplies the
// database, m_lines and the helpers that add documents and lines, renewed around each test by
// init() and cleanup().
class tst_DocumentLines : public QObject, public DocumentRulesFixture {
    Q_OBJECT
private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void nextLineNumberContinuesAfterTheHighest();
    void snapshotRestoresExactlyTheLines();
    void restoringANewDocumentLeavesNoLines();
};

void tst_DocumentLines::nextLineNumberContinuesAfterTheHighest()
{
    newReceipt({ { "ReceiptID", 5 } });
    for (int seq : { 1, 2, 7 })
        add(QStringLiteral("IRecDet"), { { "ReceiptID", 5 }, { "Seq", seq }, { "ItemID", 1 } });
    // A line of another receipt with a higher number: if it were counted, the next number would be
    // 31 and not 8.
    add(QStringLiteral("IRecDet"), { { "ReceiptID", 6 }, { "Seq", 30 }, { "ItemID", 1 } });
    m_lines->readNextSeq();
    QCOMPARE(m_lines->nextSeq(), 8);
    QCOMPARE(m_lines->storedLineCount(), 3);
    db::Table& t = m_lines->table();
    t.refresh();
    QCOMPARE(t.recordCount(), 3); // the cursor shows this receipt's lines only
    t.append();
    t.field(QStringLiteral("ReceiptID")).setAsInteger(5);
    m_lines->numberLine(t);
    QCOMPARE(t.asInteger(QStringLiteral("Seq")), 8);
    m_lines->numberLine(t); // a line with a number keeps it
    QCOMPARE(t.asInteger(QStringLiteral("Seq")), 8);
    QCOMPARE(m_lines->nextSeq(), 9);
    // Receipt 99 has no lines, so numbering starts at 1 again. readNextSeq() has to follow
    // showDocument() for the number to be that of the document shown.
    m_lines->showDocument(QVariant(99));
    m_lines->readNextSeq();
    QCOMPARE(m_lines->nextSeq(), 1);
}

void tst_DocumentLines::snapshotRestoresExactlyTheLines()
{
    newReceipt({ { "ReceiptID", 5 } });
    // The values are picked to show losses: a fraction of a cent, a negative quantity, and an
    // empty cost that must not come back as 0. Receipt 6 is there to stay untouched.
    add(QStringLiteral("IRecDet"),
        { { "ReceiptID", 5 }, { "Seq", 1 }, { "ItemID", 1 }, { "QtyReceived", 10 },
            { "UnitCost", 0.125 } });
    add(QStringLiteral("IRecDet"),
        { { "ReceiptID", 5 }, { "Seq", 3 }, { "ItemID", 2 }, { "QtyReceived", -2.5 },
            { "UnitCost", QVariant() } });
    add(QStringLiteral("IRecDet"),
        { { "ReceiptID", 6 }, { "Seq", 1 }, { "ItemID", 1 }, { "QtyReceived", 1 } });
    m_lines->takeSnapshot();
    QVERIFY(m_lines->snapshotTaken());
    QCOMPARE(m_lines->snapshot().size(), 2);
    // Changed, added and deleted after the snapshot; a second snapshot changes nothing.
    const db::Dialect& d = m_tdb->db().dialect();
    m_tdb->db().exec(QStringLiteral("UPDATE %1 SET %2 = 99 WHERE %3 = 1 AND %4 = 5")
                         .arg(d.quoteIdentifier("IRecDet"), d.quoteIdentifier("QtyReceived"),
                             d.quoteIdentifier("Seq"), d.quoteIdentifier("ReceiptID")));
    m_tdb->db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 3")
                         .arg(d.quoteIdentifier("IRecDet"), d.quoteIdentifier("Seq")));
    add(QStringLiteral("IRecDet"), { { "ReceiptID", 5 }, { "Seq", 4 }, { "ItemID", 1 } });
    m_lines->takeSnapshot();
    // The changed receipt also has two lines by now, 1 and 4, so the size alone does not tell the
    // snapshots apart; the rows read after restoring do.
    QCOMPARE(m_lines->snapshot().size(), 2);
    m_lines->restoreSnapshot();
    db::Query q(m_tdb->db());
    // Reads the stored table and not the cursor of m_lines, which shows one receipt only, so that
    // receipt 6 is checked too.
    q.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
                 .arg(m_tdb->db().dialect().quoteIdentifier("IRecDet"),
                     m_tdb->db().dialect().quoteIdentifier("ReceiptID"),
                     m_tdb->db().dialect().quoteIdentifier("Seq")));
    q.open();
    QStringList rows;
    // Each row becomes one line of text. An empty cost is written as "-", which keeps it apart
    // from zero, and 0.125 appears as 0.1250 because the currency text has four decimals.
    for (q.first(); !q.eof(); q.next())
        rows << QStringLiteral("%1/%2 item %3 qty %4 cost %5")
                    .arg(q.asInteger(QStringLiteral("ReceiptID")))
                    .arg(q.asInteger(QStringLiteral("Seq")))
                    .arg(q.asInteger(QStringLiteral("ItemID")))
                    .arg(q.asFloat(QStringLiteral("QtyReceived")))
                    .arg(q.isNull(QStringLiteral("UnitCost"))
                            ? QStringLiteral("-")
                            : q.asCurrency(QStringLiteral("UnitCost")).toString());
    QCOMPARE(rows,
        (QStringList { "5/1 item 1 qty 10 cost 0.1250", "5/3 item 2 qty -2.5 cost -",
            "6/1 item 1 qty 1 cost -" }));
    QCOMPARE(m_lines->table().recordCount(), 2);
}

// An empty snapshot must count as taken: restoring it deletes both lines added since, whereas
// treating it as no snapshot would leave them behind after Cancel.
void tst_DocumentLines::restoringANewDocumentLeavesNoLines()
{
    newAdjustment({ { "AdjustmentID", 8 } });
    m_lines->takeSnapshot(); // a document without lines: an empty snapshot, taken all the same
    QVERIFY(m_lines->snapshotTaken());
    add(QStringLiteral("IAdjDet"),
        { { "AdjustmentID", 8 }, { "Seq", 1 }, { "ItemID", 1 }, { "Quantity", 3 } });
    add(QStringLiteral("IAdjDet"), { { "AdjustmentID", 8 }, { "Seq", 2 }, { "ItemID", 2 } });
    QCOMPARE(m_lines->storedLineCount(), 2);
    m_lines->restoreSnapshot();
    QCOMPARE(m_lines->storedLineCount(), 0);
}

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_DocumentLines)
#include "tst_DocumentLines.moc"
