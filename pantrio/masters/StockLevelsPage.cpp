/*
 * Shows one item's stock levels in a table with a row per location, plus its preferred vendor and
 * order multiple, and saves them along with the item row. The page hangs on the item table's
 * events: a scroll or a new record fills it through load(), and a user's change sets m_changed and
 * puts the item into edit. Posting the item then runs check() before the row is written and
 * store() after it. Both read the widgets again through levels() and order(), so what is stored is
 * what the page shows at that moment.
 */
#include "pantrio/masters/StockLevelsPage.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "platform/db/Table.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An unset level becomes an empty cell, and typedNumber() turns an empty cell back into no level,
// so "not set" stays distinct from a level of 0.
QString numberText(const std::optional<double>& v)
{
    return v ? text::formatGeneral(*v) : QString();
}

/** The number typed in `text`; none when empty. ui::UserError when it is not a number. */
std::optional<double> typedNumber(const QString& text, const QString& what, QWidget* focus)
{
    const QString t = text.trimmed();
    // Blanks alone count as empty, so wiping a cell removes the level instead of setting it to 0.
    if (t.isEmpty())
        return std::nullopt;
    double v = 0;
    if (!ui::parseNumber(t, &v))
        throw ui::UserError(StockLevelsPage::tr("'%1' is not a valid %2.").arg(t, what), focus);
    return v;
}

} // namespace

StockLevelsPage::StockLevelsPage(
    db::Database& db, db::Table& item, TdmLookUpsInv& lookups, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_item(item)
{
    setObjectName(QStringLiteral("pgStockLevels"));
    TdmLookUpsInv::openIfClosed(*lookups.tblVendor);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Levels at each location (order when the stock falls to the "
                                "reorder point, up to the par level):"),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    grdLevels = new QTableWidget(0, ColumnCount, this);
    grdLevels->setObjectName(QStringLiteral("grdLevels"));
    grdLevels->setHorizontalHeaderLabels({ tr("Location"), tr("Reorder Point"), tr("Par Level") });
    grdLevels->verticalHeader()->hide();
    grdLevels->horizontalHeader()->setSectionResizeMode(ColLocation, QHeaderView::Stretch);
    grdLevels->setEditTriggers(QAbstractItemView::AllEditTriggers);
    label->setBuddy(grdLevels);
    layout->addWidget(grdLevels, 1);

    auto* form = new QFormLayout;
    cboPreferredVendor = new ui::LookupCombo(this);
    cboPreferredVendor->setObjectName(QStringLiteral("cboPreferredVendor"));
    cboPreferredVendor->setLookup(
        *lookups.tblVendor, QStringLiteral("VendorID"), QStringLiteral("VendorName"));
    cboPreferredVendor->setToolTip(tr("The vendor the order list orders this item from (Delete clears it)"));
    form->addRow(tr("Preferred Vendor:"), cboPreferredVendor);
    editOrderMultiple = new QLineEdit(this);
    editOrderMultiple->setObjectName(QStringLiteral("editOrderMultiple"));
    editOrderMultiple->setToolTip(tr("Order in whole numbers of this (a case of 12, say); empty for any quantity"));
    form->addRow(tr("Order Multiple:"), editOrderMultiple);
    layout->addLayout(form);

    connect(grdLevels, &QTableWidget::itemChanged, this, [this] { changed(); });
    connect(cboPreferredVendor, &ui::LookupCombo::keyEdited, this, [this] { changed(); });
    connect(editOrderMultiple, &QLineEdit::textEdited, this, [this] { changed(); });

    // A scroll event during an edit must not reload, or the typed levels would be replaced by the
    // stored ones.
    m_item.afterScroll.add([this](db::Dataset& ds) {
        if (!ds.isEditing())
            load(ds.field(QStringLiteral("ItemID")).value());
    });
    m_item.onNewRecord.add([this](db::Dataset&) { load(QVariant()); });
    // An exception from check() here comes before the item row is written. The levels wait for
    // afterPost, when the row exists and its ItemID can be read.
    m_item.beforePost.add([this](db::Dataset&) { check(); });
    m_item.afterPost.add([this](db::Dataset&) { store(); });
    // A table that is already open has passed its scroll before these handlers were added, so the
    // first load is done by hand.
    if (m_item.isActive())
        load(m_item.field(QStringLiteral("ItemID")).value());
}

StockLevelsPage::~StockLevelsPage() = default;

void StockLevelsPage::load(const QVariant& itemID)
{
    // Filling cells fires itemChanged just as typing does. With this flag set, changed() ignores
    // those signals, and showing an item does not put it into edit.
    m_loading = true;
    m_loaded = pantrio::StockLevelRules::levelsOfItem(m_db, itemID.isNull() ? 0 : itemID.toInt());
    const pantrio::StockLevelRules::ItemOrder order
        = itemID.isNull() ? pantrio::StockLevelRules::ItemOrder()
                          : pantrio::StockLevelRules::itemOrder(m_db, itemID.toInt());
    // A new item has no levels yet. The read with ItemID 0 serves for the list of locations, and
    // whatever levels came with it are blanked here.
    if (itemID.isNull())
        for (auto& l : m_loaded)
            l.level = { l.level.warehouseID, std::nullopt, std::nullopt };
    grdLevels->setRowCount(int(m_loaded.size()));
    for (int r = 0; r < int(m_loaded.size()); ++r) {
        auto* name = new QTableWidgetItem(m_loaded[r].warehouseName);
        // The table opens its editor on every trigger, so the name cell has to give up its
        // editable flag to stay read-only.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grdLevels->setItem(r, ColLocation, name);
        for (int c : { ColReorderPoint, ColParLevel }) {
            auto* cell = new QTableWidgetItem(numberText(
                c == ColReorderPoint ? m_loaded[r].level.reorderPoint : m_loaded[r].level.parLevel));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdLevels->setItem(r, c, cell);
        }
    }
    cboPreferredVendor->setKey(order.vendorID);
    editOrderMultiple->setText(numberText(order.orderMultiple));
    m_changed = false;
    m_loading = false;
}

void StockLevelsPage::changed()
{
    if (m_loading)
        return;
    m_changed = true;
    // The levels go with the item: OK stores the row, and the levels with it. The row counts
    // as changed, so that closing the screen asks whether to save.
    if (!m_item.isEditing())
        m_item.edit();
    db::Field& key = m_item.field(QStringLiteral("ItemID"));
    key.setValue(key.value());
}

// Starts from a copy of m_loaded, so warehouse IDs and names come along and only the two numbers
// are replaced. This relies on table row r still being entry r of m_loaded, as load() laid them
// out.
QList<pantrio::StockLevelRules::LocationLevel> StockLevelsPage::levels() const
{
    QList<pantrio::StockLevelRules::LocationLevel> out = m_loaded;
    for (int r = 0; r < int(out.size()); ++r) {
        QTableWidgetItem* reorder = grdLevels->item(r, ColReorderPoint);
        QTableWidgetItem* par = grdLevels->item(r, ColParLevel);
        // The cell is made current before its text is parsed, so a refusal leaves the user on the
        // text that is not a number.
        grdLevels->setCurrentItem(reorder);
        out[r].level.reorderPoint = typedNumber(reorder->text(), tr("reorder point"), grdLevels);
        grdLevels->setCurrentItem(par);
        out[r].level.parLevel = typedNumber(par->text(), tr("par level"), grdLevels);
    }
    return out;
}

pantrio::StockLevelRules::ItemOrder StockLevelsPage::order() const
{
    pantrio::StockLevelRules::ItemOrder o;
    o.vendorID = cboPreferredVendor->key();
    o.orderMultiple = typedNumber(editOrderMultiple->text(), tr("order multiple"), editOrderMultiple);
    return o;
}

void StockLevelsPage::check()
{
    if (!m_changed)
        return;
    // A refusal leaves the cursor where the fault is: on the location's row, or in the box.
    const auto levelsTyped = levels();
    for (int r = 0; r < int(levelsTyped.size()); ++r) {
        try {
            pantrio::StockLevelRules::checkLevel(levelsTyped[r].level, levelsTyped[r].warehouseName);
        } catch (const ui::UserError& e) {
            // A reorder point of -1 puts the cursor on the reorder point. With a reorder point of
            // 5 and a par level of 3 the first is not negative, so the cursor goes to the par
            // level.
            const auto& reorderPoint = levelsTyped[r].level.reorderPoint;
            grdLevels->setCurrentCell(
                r, reorderPoint && *reorderPoint < 0 ? ColReorderPoint : ColParLevel);
            throw ui::UserError(e.message(), grdLevels);
        }
    }
    try {
        pantrio::StockLevelRules::checkOrder(order());
    } catch (const ui::UserError& e) {
        // A text that is not a number already names its box as the focus; a refusal without one is
        // pointed at the order multiple.
        throw ui::UserError(e.message(), e.focus() ? e.focus() : editOrderMultiple);
    }
}

void StockLevelsPage::store()
{
    if (!m_changed)
        return;
    pantrio::StockLevelRules::storeItem(
        m_db, m_item.field(QStringLiteral("ItemID")).asInteger(), levels(), order());
    // Reached only when storeItem() has returned. After an exception the page still counts as
    // changed, and the next post stores the levels again.
    m_changed = false;
}
