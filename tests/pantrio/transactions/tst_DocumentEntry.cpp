// What every document's entry screen shares, over the three kinds: numbers typed in the
// line cells as the user's locale writes them, the range the line figures keep, and the
// lines' keyboard paths that discard rather than refuse.

#include "pantrio/transactions/DocumentEntryForm.h"
#include "pantrio/transactions/DocumentListForm.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "tests/pantrio/transactions/TransactionsFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using Answer = ui::Prompter::Answer;

namespace {

enum class Kind { Receipt, Adjustment, Usage };

struct KindNames {
    QString list;
    QString quantityField;
    QString costField; // typed unit cost; empty when the kind has none
};

KindNames namesOf(Kind kind)
{
    switch (kind) {
    case Kind::Receipt:
        return { QStringLiteral("frmInvReceipts"), QStringLiteral("QtyReceived"),
            QStringLiteral("UnitCost") };
    case Kind::Adjustment:
        return { QStringLiteral("frmInvAdjustments"), QStringLiteral("Quantity"), QString() };
    case Kind::Usage:
        return { QStringLiteral("frmUsages"), QStringLiteral("Quantity"), QString() };
    }
    return {};
}

const QString NotANumber = QStringLiteral("'%1' is not a valid floating point value");

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_DocumentEntry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numberCells_data();
    void numberCells();
    void rangeOfALine_data();
    void rangeOfALine();

private:
    DocumentEntryForm* newDocument(Kind kind);
    /** Makes `field`'s column of the current line current and types `text` into it. */
    void typeInto(DocumentEntryForm* form, const QString& field, const QString& text);
    int columnOf(DocumentEntryForm* form, const QString& field) const;

    std::unique_ptr<TransactionsFixture> f;
};

void tst_DocumentEntry::init()
{
    TRANSACTIONS_FIXTURE(f);
    f->setCompany({ { "DefaultPeriodYYYY", 2005 }, { "DefaultPeriodPP", 3 } });
    f->addCurrency(1, QStringLiteral("Dollar"));
    f->addLocation(1, QStringLiteral("Kitchen"));
    f->addVendor(10, QStringLiteral("V10"), QStringLiteral("Farm"), 1);
    f->addItem(1, QStringLiteral("A-1"), QStringLiteral("Apples"), 1);
    f->addItem(2, QStringLiteral("E-2"), QStringLiteral("Eggs"), 1);
}

void tst_DocumentEntry::cleanup() { f.reset(); }

DocumentEntryForm* tst_DocumentEntry::newDocument(Kind kind)
{
    auto* list = f->app->form<DocumentListForm>(namesOf(kind).list);
    if (!list)
        return nullptr;
    list->btnNewClick();
    auto* form = f->onlyOpen<DocumentEntryForm>();
    if (form && !TransactionsFixture::activate(form))
        return nullptr;
    return form;
}

int tst_DocumentEntry::columnOf(DocumentEntryForm* form, const QString& field) const
{
    const auto& columns = form->grdLines()->datasetModel()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).field == field)
            return c;
    return -1;
}

void tst_DocumentEntry::typeInto(DocumentEntryForm* form, const QString& field, const QString& text)
{
    ui::DataGrid* grid = form->grdLines();
    const int column = columnOf(form, field);
    QVERIFY2(column >= 0, qPrintable(field));
    grid->setCurrentIndex(grid->datasetModel()->index(grid->datasetModel()->currentRow(), column));
    TransactionsFixture::typeCell(grid, text);
    // A refused value stays in its editor: Escape undoes it, as the user would.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != grid && grid->isAncestorOf(focused))
        QTest::keyClick(focused, Qt::Key_Escape);
    TransactionsFixture::settle();
}

void tst_DocumentEntry::numberCells_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("costColumn"); // the unit cost rather than the quantity
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored"); // null: refused as no number
    const QVariant refused;
    QTest::newRow("receipt-cost-comma-decimal-refused")
        << Kind::Receipt << "en_US" << true << "12,50" << refused;
    QTest::newRow("receipt-cost-grouped") << Kind::Receipt << "en_US" << true << "1,250.00"
                                          << QVariant(1250.0);
    QTest::newRow("receipt-cost-two-points-refused")
        << Kind::Receipt << "en_US" << true << "1.2.3" << refused;
    QTest::newRow("receipt-quantity-comma-refused")
        << Kind::Receipt << "en_US" << false << "1,5" << refused;
    QTest::newRow("receipt-quantity-two-points-refused")
        << Kind::Receipt << "en_US" << false << "1.2.3" << refused;
    QTest::newRow("receipt-cost-decimal-comma-locale")
        << Kind::Receipt << "de_DE" << true << "12,50" << QVariant(12.5);
    QTest::newRow("receipt-cost-decimal-comma-grouped")
        << Kind::Receipt << "de_DE" << true << "1.250,00" << QVariant(1250.0);
    QTest::newRow("receipt-quantity-decimal-comma-two-points-refused")
        << Kind::Receipt << "de_DE" << false << "1.2.3" << refused;
    QTest::newRow("adjustment-quantity-comma-refused")
        << Kind::Adjustment << "en_US" << false << "12,50" << refused;
    QTest::newRow("adjustment-quantity-two-points-refused")
        << Kind::Adjustment << "en_US" << false << "1.2.3" << refused;
    QTest::newRow("adjustment-quantity-negative-grouped")
        << Kind::Adjustment << "en_US" << false << "-1,000" << QVariant(-1000.0);
    QTest::newRow("usage-quantity-comma-refused")
        << Kind::Usage << "en_US" << false << "12,50" << refused;
    QTest::newRow("usage-quantity-two-points-refused")
        << Kind::Usage << "en_US" << false << "1.2.3" << refused;
    QTest::newRow("usage-quantity-decimal-comma-locale")
        << Kind::Usage << "de_DE" << false << "1,5" << QVariant(1.5);
}

void tst_DocumentEntry::numberCells()
{
    QFETCH(Kind, kind);
    QFETCH(QString, locale);
    QFETCH(bool, costColumn);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const auto back = qScopeGuard([&before] { QLocale::setDefault(before); });
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    form->mnuNewLineClick();
    const QString field = costColumn ? namesOf(kind).costField : namesOf(kind).quantityField;
    db::Table& line = form->lines();
    if (costColumn) {
        // Enter in the last column stores the line: it has the rest.
        line.field(namesOf(kind).quantityField).setAsFloat(1);
        form->chooseItem(1, pantrio::DocumentRules::ItemChoice::ByNumber);
    }
    f->prompter->clear();
    typeInto(form, field, typed);
    if (stored.isNull()) {
        QCOMPARE(f->prompter->texts(), QStringList { NotANumber.arg(typed) });
        QVERIFY(line.isNull(field));
        return;
    }
    QVERIFY2(f->prompter->texts().isEmpty(), qPrintable(f->prompter->lastText()));
    if (costColumn) {
        const auto lines = f->receiptLines(form->header().asInteger(QStringLiteral("ReceiptID")));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).cost.toDouble(), stored.toDouble());
    } else {
        QCOMPARE(line.asFloat(field), stored.toDouble());
    }
}

void tst_DocumentEntry::rangeOfALine_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("costTyped"); // typed first; empty: none
    QTest::addColumn<QString>("quantityTyped");
    QTest::addColumn<QString>("message"); // empty: taken
    const QString quantityRange = QStringLiteral(
        "Field 'Quantity' must be between -1,000,000,000 and 1,000,000,000...\rMake changes or "
        "press Esc to undo");
    const QString costRange = QStringLiteral(
        "Field 'Unit Cost' must be between -1,000,000,000 and 1,000,000,000...\rMake changes or "
        "press Esc to undo");
    const QString amountRange
        = QStringLiteral("The line's quantity times its unit cost must be between "
                         "-1,000,000,000,000 and 1,000,000,000,000...\rMake changes or press Esc "
                         "to undo");
    QTest::newRow("receipt-ten-to-the-twelve-eggs-refused")
        << Kind::Receipt << "10000" << "1000000000000" << quantityRange;
    QTest::newRow("receipt-largest-quantity-taken")
        << Kind::Receipt << "" << "1000000000" << QString();
    QTest::newRow("receipt-cost-beyond-refused") << Kind::Receipt << "1000000000.01" << ""
                                                 << costRange;
    QTest::newRow("receipt-product-beyond-refused")
        << Kind::Receipt << "10,000.00" << "100000001" << amountRange;
    QTest::newRow("receipt-product-at-limit-taken")
        << Kind::Receipt << "10,000.00" << "100000000" << QString();
    QTest::newRow("adjustment-quantity-beyond-refused")
        << Kind::Adjustment << "" << "-1000000001" << quantityRange;
    QTest::newRow("usage-quantity-beyond-refused")
        << Kind::Usage << "" << "1000000000000" << quantityRange;
}

void tst_DocumentEntry::rangeOfALine()
{
    QFETCH(Kind, kind);
    QFETCH(QString, costTyped);
    QFETCH(QString, quantityTyped);
    QFETCH(QString, message);
    DocumentEntryForm* form = newDocument(kind);
    QVERIFY(form);
    form->mnuNewLineClick();
    f->prompter->clear();
    if (!costTyped.isEmpty())
        typeInto(form, namesOf(kind).costField, costTyped);
    if (!quantityTyped.isEmpty())
        f->prompter->clear();
    if (!quantityTyped.isEmpty())
        typeInto(form, namesOf(kind).quantityField, quantityTyped);
    const QString field = quantityTyped.isEmpty() ? namesOf(kind).costField
                                                  : namesOf(kind).quantityField;
    if (message.isEmpty()) {
        QCOMPARE(f->prompter->texts(), QStringList());
        QVERIFY(!form->lines().isNull(field));
    } else {
        QCOMPARE(f->prompter->texts(), QStringList { message });
        if (!quantityTyped.isEmpty())
            QVERIFY(form->lines().isNull(namesOf(kind).quantityField));
    }
}

QTEST_MAIN(tst_DocumentEntry)
#include "tst_DocumentEntry.moc"
