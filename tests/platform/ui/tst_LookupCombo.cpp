// The lookup list over a big table: it holds a bounded window of rows (the table is never read
// whole), typing narrows it through the display field's index, the chosen key is found
// through the index, and rows stored elsewhere are seen once the lookup is read again.

#include "platform/db/Database.h"
#include "platform/ui/LookupCombo.h"
#include "tests/platform/ui/UiFixture.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

class tst_LookupCombo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typingNarrows_data();
    void typingNarrows();
    void keyFoundAndListOpenedInPages();
    void rowsStoredElsewhereAreSeen();

private:
    /** `n` items "Item <k>" with k = (i * 7919) mod n, in one statement. */
    void fill(int n);
    std::unique_ptr<UiFixture> f;
    std::unique_ptr<db::Table> lookup;
    std::unique_ptr<ui::LookupCombo> combo;
};

void tst_LookupCombo::init()
{
    f = std::make_unique<UiFixture>();
    PANTRIO_REQUIRE_DB(f->tdb);
    f->createTables();
}

void tst_LookupCombo::cleanup()
{
    combo.reset();
    lookup.reset();
    f.reset();
}

void tst_LookupCombo::fill(int n)
{
    db::Database& db = *f->tdb;
    db::Transaction txn(db);
    db.exec(QStringLiteral(
        "INSERT INTO \"Item\" (\"ItemID\", \"ItemNo\", \"ItemDescription\", \"ItemTypeID\") "
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
        "SELECT x, CAST(100000 + x AS VARCHAR(20)), 'Item ' || CAST((x * 7919) %% %1 AS "
        "VARCHAR(20)), 1 FROM c")
                .arg(n)
                .replace(QLatin1String("%%"), QLatin1String("%")));
    txn.commit();
    lookup = std::make_unique<db::Table>(*f->tdb, QStringLiteral("Item"));
    lookup->setIndexName(QStringLiteral("ItemDescription1"));
    lookup->setReadOnly(true);
    lookup->open();
    combo = std::make_unique<ui::LookupCombo>();
    combo->setLookup(*lookup, QStringLiteral("ItemID"), QStringLiteral("ItemDescription"));
    combo->show();
    combo->setFocus();
}

void tst_LookupCombo::typingNarrows_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // empty: nothing chosen
    QTest::addColumn<QString>("prefix"); // what the list is narrowed to afterwards
    const int large = ui::LookupCombo::LargeList + 500;
    for (int n : { 40, large }) {
        const QString size = n > ui::LookupCombo::LargeList ? QStringLiteral("large")
                                                            : QStringLiteral("small");
        QTest::newRow(qPrintable(size + QStringLiteral("-prefix")))
            << n << "item 3" << "Item 3" << "item 3";
        QTest::newRow(qPrintable(size + QStringLiteral("-case-does-not-count")))
            << n << "ITEM 1" << "Item 1" << "ITEM 1";
        // A key no row starts with is not taken: the list stays on the last match.
        QTest::newRow(qPrintable(size + QStringLiteral("-no-match-refused")))
            << n << "Item 3x" << "Item 3" << "Item 3";
        QTest::newRow(qPrintable(size + QStringLiteral("-backspace-widens")))
            << n << "Item 39\b" << "Item 3" << "Item 3";
    }
}

void tst_LookupCombo::typingNarrows()
{
    QFETCH(int, items);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, prefix);
    fill(items);
    QSignalSpy edited(combo.get(), &ui::LookupCombo::keyEdited);
    for (QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(combo.get(), Qt::Key_Backspace);
        else
            QTest::keyClicks(combo.get(), QString(c));
    }
    QCOMPARE(combo->typedPrefix(), prefix);
    QCOMPARE(combo->displayText(), chosen);
    QVERIFY(!combo->key().isNull());
    QVERIFY(edited.count() > 0);
    QCOMPARE(edited.last().at(0), combo->key());
    // The key chosen is the item the list shows.
    QCOMPARE(lookup->lookup({ QStringLiteral("ItemID") }, { combo->key() },
                 QStringLiteral("ItemDescription")),
        QVariant(chosen));
    // Opened, the list holds the rows that start with what was typed, and only those.
    combo->showPopup();
    const int shown = combo->model()->rowCount();
    QVERIFY(shown > 0 && shown < items);
    for (int r = 0; r < std::min(shown, 50); ++r)
        QVERIFY2(combo->model()->index(r, 0).data().toString().startsWith(prefix, Qt::CaseInsensitive),
            qPrintable(combo->model()->index(r, 0).data().toString()));
    combo->hidePopup();
}

void tst_LookupCombo::keyFoundAndListOpenedInPages()
{
    const int items = ui::LookupCombo::LargeList + 500;
    fill(items);
    // A key set from outside is found through the index; the closed list holds it alone.
    combo->setKey(4321);
    QCOMPARE(combo->keyAsInteger(), 4321);
    QCOMPARE(combo->displayText(),
        QStringLiteral("Item %1").arg((4321 * 7919) % items));
    QVERIFY(combo->model()->rowCount() < 10);
    // Opened, it offers every row, read in pages: the table is never read whole. A list this
    // long shows an estimated count until its end is reached; there the count is exact.
    combo->showPopup();
    QVERIFY(combo->model()->rowCount() > 0);
    for (int round = 0; round < 3; ++round) {
        combo->view()->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(combo->model()->rowCount(), items);
    QVERIFY(combo->model()->index(items - 1, 0).data().toString().startsWith(QLatin1String("Item ")));
    combo->hidePopup();
    QTRY_VERIFY(combo->model()->rowCount() < 10);
    QCOMPARE(combo->keyAsInteger(), 4321);
    combo->clearKey();
    QVERIFY(combo->key().isNull());
    QCOMPARE(combo->displayText(), QString());
}

void tst_LookupCombo::rowsStoredElsewhereAreSeen()
{
    fill(40);
    f->addItem(500, QStringLiteral("X-500"), QStringLiteral("Zucchini"), 1);
    QCOMPARE(combo->findText(QStringLiteral("Zucchini")), -1); // not read again yet
    lookup->refresh();
    QVERIFY(combo->findText(QStringLiteral("Zucchini")) >= 0);
    QTest::keyClicks(combo.get(), QStringLiteral("zu"));
    QCOMPARE(combo->keyAsInteger(), 500);
}

QTEST_MAIN(tst_LookupCombo)
#include "tst_LookupCombo.moc"
