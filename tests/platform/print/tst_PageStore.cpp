// Rendered pages kept in a file: what goes in comes back, and only a few stay in memory.

#include "platform/print/PageStore.h"

#include <QGuiApplication>
#include <QTest>

using namespace print;

namespace {

// Gives the same page for the same number, so a test can build the expected page again instead of
// keeping it. The items are one title, 40 rows and a line, which makes row 0 the second text.
Page makePage(int n)
{
    Page page(QSizeF(612, 792));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(14);
    bold.setBold(true);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8);
    DrawItem title;
    title.kind = DrawItem::Kind::Text;
    title.rect = QRectF(36, 36, 540, 24);
    title.text = QStringLiteral("Perpetual Inventory by Item");
    title.font = bold;
    title.flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    title.name = QStringLiteral("lblTitle");
    page.add(title);
    for (int i = 0; i < 40; ++i) {
        DrawItem row;
        row.kind = DrawItem::Kind::Text;
        // The half point in the width shows whether storing rounds to whole points. The last row
        // ends at 80 + 39 * 15 + 13 = 678, well above the line at 760.
        row.rect = QRectF(36, 80 + i * 15, 100.5, 13);
        row.text = QStringLiteral("Page %1 row %2 crème").arg(n).arg(i);
        row.font = small;
        row.flags = Qt::AlignLeft | Qt::AlignVCenter;
        row.name = QStringLiteral("fldItemNo");
        page.add(row);
    }
    DrawItem line;
    line.kind = DrawItem::Kind::Line;
    // Both ends have the same y, so the rectangle has no height and its width is the length of the
    // line, 540.
    line.rect = QRectF(QPointF(36, 760), QPointF(576, 760));
    line.penWidth = 0.75;
    line.color = QColor(0xA0, 0xA0, 0xA0);
    line.name = QStringLiteral("linFooter");
    page.add(line);
    return page;
}

} // namespace

class tst_PageStore : public QObject {
    Q_OBJECT
private slots:
    void pagesComeBackAsTheyWent();
    void holdsOnlyAFewPagesInMemory();
};

void tst_PageStore::pagesComeBackAsTheyWent()
{
    PageStore store;
    for (int n = 0; n < 5; ++n)
        store.addPage(makePage(n));
    QCOMPARE(store.count(), 5);
    QVERIFY(store.storedBytes() > 0);
    // Read out of order and with page 3 twice, so a store that could only read forwards would
    // fail.
    for (int n : { 3, 0, 4, 3 }) {
        const Page expected = makePage(n);
        const Page got = store.page(n);
        QCOMPARE(got.size(), expected.size());
        QCOMPARE(got.items().size(), expected.items().size());
        for (int i = 0; i < got.items().size(); ++i) {
            const DrawItem& a = got.items().at(i);
            const DrawItem& b = expected.items().at(i);
            QCOMPARE(int(a.kind), int(b.kind));
            QCOMPARE(a.text, b.text);
            QCOMPARE(a.name, b.name);
            QCOMPARE(a.flags, b.flags);
            QCOMPARE(a.color, b.color);
            // Positions and widths may lose a little precision in storage; a hundredth of a point
            // is invisible in print.
            QVERIFY(qAbs(a.rect.left() - b.rect.left()) < 0.01);
            QVERIFY(qAbs(a.rect.width() - b.rect.width()) < 0.01);
            QVERIFY(qAbs(a.penWidth - b.penWidth) < 0.01);
            // The line item never had a font set, so fonts are compared for texts only.
            if (a.kind == DrawItem::Kind::Text) {
                QCOMPARE(a.font.pointSizeF(), b.font.pointSizeF());
                QCOMPARE(a.font.bold(), b.font.bold());
            }
        }
    }
    QVERIFY(store.page(5).items().isEmpty()); // past the end
}

// The size limit below comes to 480,000 bytes, or 60 for each of the 8,000 rows.
void tst_PageStore::holdsOnlyAFewPagesInMemory()
{
    PageStore store(3);
    for (int n = 0; n < 200; ++n)
        store.addPage(makePage(n));
    // Adding pages keeps none of them in memory; only reading brings them in.
    QCOMPARE(store.pagesInMemory(), 0);
    // Reads 29 different pages, 0 to 196, far more than the limit of 3, so older ones must make
    // room.
    for (int n = 0; n < 200; n += 7)
        QCOMPARE(store.page(n).texts().at(1), QStringLiteral("Page %1 row 0 crème").arg(n));
    QCOMPARE(store.pagesInMemory(), 3);
    // Far less than the pages themselves would take.
    QVERIFY2(store.storedBytes() < 200 * 40 * 60, qPrintable(QString::number(store.storedBytes())));
}

QTEST_MAIN(tst_PageStore)
#include "tst_PageStore.moc"
