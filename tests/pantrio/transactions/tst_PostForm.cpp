// Posting through each kind's posting dialog, one table over receipts, adjustments and usage:
// the dialog's caption and count, the history rows and balances the run leaves, what each
// kind adds (a receipt entered while the dialog is open, the averages, the kept usage
// dialog), and the refusal while one of the kind's entry screens is open.

#include "pantrio/shell/Components.h"
#include "pantrio/transactions/DocumentListForm.h"
#include "pantrio/transactions/InvAdjustmentForm.h"
#include "pantrio/transactions/InvAdjustmentsForm.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/InvReceiptsForm.h"
#include "pantrio/transactions/PostForm.h"
#include "pantrio/transactions/UsageForm.h"
#include "pantrio/transactions/UsagesForm.h"
#include "pantrio/transactions/UsagesPostForm.h"
#include "platform/print/PrinterService.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

namespace {

using Fixture = TransactionsFixture;

/** One balance a run leaves: none when the run makes no row. */
struct BalanceRow {
    int item = 0;
    int location = 0;
    std::optional<double> quantity;
};

/** A posting through the dialog of one kind. */
struct PostingCase {
    QString list; // the list's object name
    std::function<void(Fixture&)> world; // master rows and documents
    /** In the dialog before OK is pressed (may be empty). */
    std::function<void(Fixture&, PostForm&)> beforeOK;
    /** In the dialog after OK was pressed (may be empty). */
    std::function<void(Fixture&, PostForm&)> afterOK;
    QString caption;
    QString label;
    /** "item qty@location type T cost C period/year date [description] #document" */
    QStringList history;
    QList<BalanceRow> balances;
    /** What the kind checks besides (may be empty). */
    std::function<void(Fixture&, DocumentListForm&)> after;
};

/** The refusal while an entry screen of the kind is open. */
struct RefusalCase {
    QString list;
    std::function<void(Fixture&)> world;
    /** Opens the entry screen; returns it. */
    std::function<QWidget*(Fixture&, DocumentListForm&)> openEntry;
    QString message;
    std::function<void(Fixture&, DocumentListForm&, QWidget* entry)> after;
};

} // namespace

Q_DECLARE_METATYPE(PostingCase)
Q_DECLARE_METATYPE(RefusalCase)

class tst_PostForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void postingThroughTheDialog_data();
    void postingThroughTheDialog();
    void postingRefusedWhileAnEntryScreenIsOpen_data();
    void postingRefusedWhileAnEntryScreenIsOpen();

private:
    DocumentListForm* list(const QString& name);

    std::unique_ptr<Fixture> f;
};

void tst_PostForm::init()
{
    TRANSACTIONS_FIXTURE(f);
    print::PrinterService::setOverride(QStringLiteral("Office Laser"));
}

void tst_PostForm::cleanup()
{
    print::PrinterService::clearOverride();
    f.reset();
}

DocumentListForm* tst_PostForm::list(const QString& name)
{
    return f->shownList<DocumentListForm>(name);
}

namespace {

/** The history rows in the order written, in the cases' form. */
QStringList historyLines(Fixture& f)
{
    QStringList out;
    for (const HistRow& h : f.history()) {
        const QVariant source = !h.receiptID.isNull() ? h.receiptID
            : !h.adjustmentID.isNull()                ? h.adjustmentID
                                                      : h.usageID;
        out << QStringLiteral("%1 %2@%3 type %4 cost %5 %6/%7 %8 [%9] #%10")
                   .arg(h.itemID)
                   .arg(h.quantity)
                   .arg(h.warehouseID)
                   .arg(h.transType)
                   .arg(h.unitCost.isNull() ? QStringLiteral("-")
                                            : QString::number(h.unitCost.toDouble(), 'f', 4))
                   .arg(h.glPeriod)
                   .arg(h.glYear)
                   .arg(h.date.toString(Qt::ISODate))
                   .arg(h.description)
                   .arg(source.toString());
    }
    return out;
}

/** Opens the list's post command with OK pressed; returns the dialog's label. */
QString postAgain(Fixture& f, DocumentListForm& l)
{
    QString label;
    f.modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<PostForm&>(d);
        label = dialog.lblCount()->text();
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
    });
    l.actPost()->trigger();
    return label;
}

int postedCount(Fixture& f, const char* table)
{
    return f
        .value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                   .arg(f.n(table), f.n("Posted"), f.tdb->dialect().booleanLiteral(true)))
        .toInt();
}

/** Three receipts: the figures end to end, a receipt entered while the dialog is open, the
 *  averages, the list's posted column, a posted receipt reopened, and a second run. */
PostingCase receipts()
{
    PostingCase c;
    c.list = QStringLiteral("frmInvReceipts");
    c.world = [](Fixture& f) {
        f.addReceiptWorld();
        f.addReceiptScenario();
    };
    c.beforeOK = [](Fixture& f, PostForm& dialog) {
        QCOMPARE(dialog.lblCount()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(dialog.btnOK()->isDefault());
        // A receipt entered after the dialog opened waits for the next run.
        f.addReceipt({ .id = 4, .no = QStringLiteral("1004"), .vendor = 10, .location = 1 });
        f.addReceiptLine(4, 1, 1, 1, 1);
    };
    c.afterOK = [](Fixture&, PostForm& dialog) {
        QCOMPARE(dialog.progressBar()->value(), 3);
        QCOMPARE(dialog.progressBar()->maximum(), 3);
    };
    c.caption = QStringLiteral("Post Inventory Receipts");
    c.label = QStringLiteral("3 receipt(s) to be posted");
    // One row per line, type 3, at the home-currency cost.
    c.history = QStringList {
        "1 10@1 type 3 cost 3.0000 3/2005 2005-03-15 [Receipt: 1001] #1",
        "1 10@1 type 3 cost 4.0000 3/2005 2005-03-15 [Receipt: 1001] #1",
        "2 4@2 type 3 cost 1.2400 3/2005 2005-03-16 [Receipt: 1002   PO: A-77] #2",
        "3 10@1 type 3 cost 3.0000 3/2005 2005-03-17 [Receipt: 1003] #3",
    };
    c.balances = { { 1, 1, 23.0 }, { 1, 2, 7.0 }, { 2, 2, 4.0 }, { 3, 1, 5.0 } };
    c.after = [](Fixture& f, DocumentListForm& l) {
        const auto average = [&](int item) {
            db::Table t(*f.tdb, QStringLiteral("Item"));
            t.open();
            t.locate(QStringLiteral("ItemID"), item);
            return t.asCurrency(QStringLiteral("WgtAvgCost")).toString();
        };
        // 10 on hand at 2.00 and 10 at 3.00 make 2.50; then 20 at 2.50 and 10 at 4.00 make 3.00.
        QCOMPARE(average(1), QStringLiteral("3.0000"));
        QCOMPARE(average(2), QStringLiteral("1.2400"));
        QCOMPARE(average(3), QStringLiteral("6.0000"));
        // The list shows the three posted, the late one waiting.
        QStringList posted;
        for (int r = 0; r < l.grid()->model()->rowCount(); ++r)
            posted << l.grid()->model()->index(r, 2).data().toString() + QLatin1Char('=')
                    + l.grid()->model()->index(r, 6).data().toString();
        posted.sort();
        QCOMPARE(posted, (QStringList { "1001=Yes", "1002=Yes", "1003=Yes", "1004=No" }));
        // Posted receipts open with "POSTED" and refuse change and delete.
        l.openDocument(1);
        auto forms = f.app->findChildren<TfrmInvReceipt*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(forms.size(), 1);
        QVERIFY(forms.first()->isPosted());
        forms.first()->close();
        // Posting again posts only the late one.
        QCOMPARE(postAgain(f, l), QStringLiteral("1 receipt(s) to be posted"));
        QCOMPARE(f.historyRows(), 5);
    };
    return c;
}

/** Two adjustments: history type 1 with the adjustment's description, balances moved (one
 *  made by a line without a quantity), costs kept. */
PostingCase adjustments()
{
    PostingCase c;
    c.list = QStringLiteral("frmInvAdjustments");
    c.world = [](Fixture& f) {
        f.addAdjustmentWorld();
        // Apples: 2 in the kitchen; beans: no balance there. +5 apples, -3 beans, and a line
        // without a quantity.
        f.addBalance(1, 1, 2);
        f.addAdjustment({ .id = 4, .description = QStringLiteral("Recount"), .location = 1 });
        f.addAdjustmentLine(4, 1, 1, 5.0);
        f.addAdjustmentLine(4, 2, 2, -3.0);
        f.addAdjustment({ .id = 5,
            .description = QStringLiteral("Found a crate"),
            .location = 2,
            .date = QDate(2005, 4, 3) });
        f.addAdjustmentLine(5, 1, 1, QVariant());
    };
    c.caption = QStringLiteral("Post Inventory Adjustments");
    c.label = QStringLiteral("2 adjustment(s) to be posted");
    c.history = QStringList {
        "1 5@1 type 1 cost - 4/2005 2005-04-02 [Recount] #4",
        "2 -3@1 type 1 cost - 4/2005 2005-04-02 [Recount] #4",
        "1 0@2 type 1 cost - 4/2005 2005-04-03 [Found a crate] #5",
    };
    c.balances
        = { { 1, 1, 7.0 }, { 2, 1, -3.0 }, { 1, 2, 0.0 } }; // the last made by the empty line
    c.after = [](Fixture& f, DocumentListForm& l) {
        // Costs stay as they were (2.50 from the fixture).
        QCOMPARE(f.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 2.5")
                             .arg(f.n("Item"), f.n("WgtAvgCost")))
                     .toInt(),
            2);
        QCOMPARE(l.grid()->model()->index(0, 4).data().toString(), QStringLiteral("Yes"));
    };
    return c;
}

/** Two usage records (a posted one left out): history type 5 at the line's cost, a line of an
 *  item not kept in stock leaves none; the dialog is kept and counts anew. */
PostingCase usage()
{
    constexpr int Kitchen = 1, Pantry = 2;
    constexpr int Apples = 1, Beans = 2, Cloths = 3;
    PostingCase c;
    c.list = pantrio::Components::Usages;
    c.world = [](Fixture& f) {
        f.addUsageWorld();
        f.addBalance(Apples, Kitchen, 10);
        const auto addUsage
            = [&f](int id, const char* no, int location, const QDate& date, bool posted) {
                  f.addUsage({ .id = id,
                      .no = QLatin1String(no),
                      .location = location,
                      .description = QStringLiteral("Lunch"),
                      .date = date,
                      .posted = posted });
              };
        addUsage(1, "10023", Kitchen, QDate(2005, 3, 15), false);
        f.addUsageLine(1, 1, Apples, 2.0, 2.5);
        f.addUsageLine(1, 2, Cloths, 4.0, 0.0); // not kept in stock: no history, no balance
        f.addUsageLine(1, 3, Beans, 1.0, 3.0);
        addUsage(2, "10024", Pantry, QDate(2005, 3, 16), false);
        f.addUsageLine(2, 1, Apples, -1.5, 2.5);
        addUsage(3, "10025", Pantry, QDate(2005, 3, 16), true);
    };
    c.caption = QStringLiteral("Post Inventory Usage Records");
    c.label = QStringLiteral("2 usage record(s) to be posted");
    c.history = QStringList {
        "1 2@1 type 5 cost 2.5000 3/2005 2005-03-15 [Inventory Usage No: 10023] #1",
        "2 1@1 type 5 cost 3.0000 3/2005 2005-03-15 [Inventory Usage No: 10023] #1",
        "1 -1.5@2 type 5 cost 2.5000 3/2005 2005-03-16 [Inventory Usage No: 10024] #2",
    };
    c.balances = { { Apples, Kitchen, 8.0 }, { Beans, Kitchen, -1.0 }, { Apples, Pantry, 1.5 },
        { Cloths, Kitchen, std::nullopt } };
    c.after = [](Fixture& f, DocumentListForm& l) {
        QCOMPARE(f.value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 2.5")
                             .arg(f.n("Item"), f.n("WgtAvgCost")))
                     .toInt(),
            4); // no cost moved
        QCOMPARE(l.grid()->model()->index(0, 3).data().toString(), QStringLiteral("Yes"));
        // The dialog is kept, and its next showing counts anew.
        auto* kept = f.app->findForm<TfrmUsagesPost>(pantrio::Components::UsagesPost);
        QVERIFY(kept);
        f.addUsage({ .id = 4,
            .no = QStringLiteral("10026"),
            .location = Kitchen,
            .description = QStringLiteral("Lunch"),
            .date = QDate(2005, 3, 15) });
        f.addUsageLine(4, 1, Apples, 1.0, 2.5);
        QString label;
        f.modal->queue([&](QDialog& d) { label = static_cast<PostForm&>(d).lblCount()->text(); });
        l.btnPostClick();
        QCOMPARE(label, QStringLiteral("1 usage record(s) to be posted"));
        QCOMPARE(f.app->findForm<TfrmUsagesPost>(pantrio::Components::UsagesPost), kept);
        QCOMPARE(f.historyRows(), 3); // cancelled: nothing posted
        QVERIFY(f.tablesFree({ QStringLiteral("IUsage"), QStringLiteral("IBalance") }));
    };
    return c;
}

template <class Entry> Entry* newEntry(Fixture& f, DocumentListForm& l)
{
    l.btnNewClick();
    Entry* form = f.onlyOpen<Entry>();
    if (form && !Fixture::activate(form))
        return nullptr;
    return form;
}

} // namespace

void tst_PostForm::postingThroughTheDialog_data()
{
    QTest::addColumn<PostingCase>("kind");
    QTest::newRow("receipts") << receipts();
    QTest::newRow("adjustments") << adjustments();
    QTest::newRow("usage") << usage();
}

void tst_PostForm::postingThroughTheDialog()
{
    QFETCH(PostingCase, kind);
    kind.world(*f);
    DocumentListForm* l = list(kind.list);
    QVERIFY(l);
    QString caption, label;
    f->modal->queue([&](QDialog& d) {
        auto& dialog = static_cast<PostForm&>(d);
        caption = dialog.windowTitle();
        label = dialog.lblCount()->text();
        if (kind.beforeOK)
            kind.beforeOK(*f, dialog);
        QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
        if (kind.afterOK)
            kind.afterOK(*f, dialog);
    });
    l->actPost()->trigger();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(caption, kind.caption);
    QCOMPARE(label, kind.label);
    QVERIFY2(f->prompter->prompts().isEmpty(), qPrintable(f->prompter->lastText()));
    QCOMPARE(historyLines(*f), kind.history);
    for (const BalanceRow& b : kind.balances)
        QCOMPARE(f->balance(b.item, b.location), b.quantity);
    if (kind.after)
        kind.after(*f, *l);
}

void tst_PostForm::postingRefusedWhileAnEntryScreenIsOpen_data()
{
    QTest::addColumn<RefusalCase>("kind");

    RefusalCase receipt;
    receipt.list = QStringLiteral("frmInvReceipts");
    receipt.world = [](Fixture& f) {
        f.addReceiptWorld();
        f.addReceiptScenario();
    };
    receipt.openEntry = [](Fixture& f, DocumentListForm& l) -> QWidget* {
        l.openDocument(3);
        return f.onlyOpen<TfrmInvReceipt>();
    };
    receipt.message = QStringLiteral(
        "A conflicting program is running...\rPlease close 'Inventory Receipt' form");
    receipt.after = [](Fixture& f, DocumentListForm& l, QWidget*) {
        QCOMPARE(postedCount(f, "IReceipt"), 0);
        QVERIFY(f.tablesFree({ "IReceipt", "IBalance", "Item" })); // nothing was left locked
        // Once the entry screen is closed, the same posting runs.
        for (auto* form :
            f.app->findChildren<TfrmInvReceipt*>(QString(), Qt::FindDirectChildrenOnly))
            form->close();
        QCOMPARE(postAgain(f, l), QStringLiteral("3 receipt(s) to be posted"));
        QCOMPARE(f.historyRows(), 4);
    };
    QTest::newRow("receipt") << receipt;

    RefusalCase adjustment;
    adjustment.list = QStringLiteral("frmInvAdjustments");
    adjustment.world = [](Fixture& f) {
        f.addAdjustmentWorld();
        f.addAdjustment({ .id = 4, .description = QStringLiteral("Recount"), .location = 1 });
        f.addAdjustmentLine(4, 1, 1, 5.0);
    };
    adjustment.openEntry = [](Fixture& f, DocumentListForm& l) -> QWidget* {
        return newEntry<TfrmInvAdjustment>(f, l);
    };
    adjustment.message = QStringLiteral(
        "A conflicting program is running...\rPlease close 'Inventory Adjustment' form");
    adjustment.after = [](Fixture&, DocumentListForm&, QWidget* entry) {
        static_cast<TfrmInvAdjustment*>(entry)->btnCancelClick();
    };
    QTest::newRow("adjustment") << adjustment;

    RefusalCase usage;
    usage.list = pantrio::Components::Usages;
    usage.world = [](Fixture& f) {
        f.addUsageWorld();
        f.addUsage({ .id = 1,
            .no = QStringLiteral("10023"),
            .location = 1,
            .description = QStringLiteral("Lunch"),
            .date = QDate(2005, 3, 15) });
        f.addUsageLine(1, 1, 1, 2.0, 2.5);
    };
    usage.openEntry
        = [](Fixture& f, DocumentListForm& l) -> QWidget* { return newEntry<TfrmUsage>(f, l); };
    usage.message
        = QStringLiteral("A conflicting program is running...\rPlease close 'Usage Record' form");
    usage.after = [](Fixture&, DocumentListForm&, QWidget* entry) {
        static_cast<TfrmUsage*>(entry)->btnCancelClick();
    };
    QTest::newRow("usage") << usage;
}

void tst_PostForm::postingRefusedWhileAnEntryScreenIsOpen()
{
    QFETCH(RefusalCase, kind);
    kind.world(*f);
    DocumentListForm* l = list(kind.list);
    QVERIFY(l);
    QWidget* entry = kind.openEntry(*f, *l);
    QVERIFY(entry);
    bool closedWithCancel = false;
    f->modal->queue([&](QDialog& d) {
        QTest::mouseClick(static_cast<PostForm&>(d).btnOK(), Qt::LeftButton);
        closedWithCancel = !d.isVisible() && d.result() == QDialog::Rejected;
    });
    l->btnPostClick();
    QVERIFY(closedWithCancel);
    QCOMPARE(f->prompter->texts(), QStringList { kind.message });
    QCOMPARE(f->historyRows(), 0);
    kind.after(*f, *l, entry);
}

QTEST_MAIN(tst_PostForm)
#include "tst_PostForm.moc"
