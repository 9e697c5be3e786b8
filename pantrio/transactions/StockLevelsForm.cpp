/*
 * Edits reorder points and par levels in a grid with a row per item and a pair of columns per
 * location, and stores them only on request. reload fills the lists that map rows to items and
 * column pairs to locations, and the other methods translate through them. Typed and proposed
 * values both end in markChanged, which records the level in m_changed; changes() reads those
 * cells back into records for storeLevels. While code itself writes to cells, m_loading keeps
 * cellChanged from treating that as typing. A reload drops all marks, so storing has to come
 * before it.
 */
#include "pantrio/transactions/StockLevelsForm.h"

#include "pantrio/reports/figures/FigureSql.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Location index l owns columns 2 + 2l (reorder point) and 3 + 2l (par level), so the third
// location, index 2, has columns 6 and 7.
constexpr int FirstLevelColumn = 2; // after "Item no." and "Description"

// A missing value becomes an empty cell, and changes() reads an empty cell back as missing, so "no
// level" stays distinct from a level of 0.
QString numberText(const std::optional<double>& v)
{
    return v ? text::formatGeneral(*v) : QString();
}

} // namespace

StockLevelsForm::StockLevelsForm(db::Database& database, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_database(database)
    , m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("frmStockLevels"));
    setWindowTitle(tr("Stock Levels"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(tr("&Levels of the stocked items at each location:"), this);
    layout->addWidget(caption);
    grdLevels = new QTableWidget(this);
    grdLevels->setObjectName(QStringLiteral("grdLevels"));
    grdLevels->verticalHeader()->hide();
    grdLevels->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The filter sees the grid's key presses before the grid does, which lets eventFilter replace
    // what Enter does.
    grdLevels->installEventFilter(this);
    caption->setBuddy(grdLevels);
    layout->addWidget(grdLevels, 1);
    connect(grdLevels, &QTableWidget::cellChanged, this, &StockLevelsForm::cellChanged);

    auto* bottom = new QHBoxLayout;
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    bottom->addWidget(lblStatus, 1);
    btnSuggest = new QPushButton(tr("Su&ggest"), this);
    btnSuggest->setObjectName(QStringLiteral("btnSuggest"));
    btnSuggest->setToolTip(tr("Propose levels from the usage of the last weeks"));
    btnSave = new QPushButton(tr("&Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : { btnSuggest, btnSave, btnCancel }) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);
    connect(btnSuggest, &QPushButton::clicked, this, &StockLevelsForm::btnSuggestClick);
    connect(btnSave, &QPushButton::clicked, this, &StockLevelsForm::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &StockLevelsForm::btnCancelClick);
    resize(760, 520);
    // Comes last because reload writes to the grid and to lblStatus, which must exist by then.
    reload();
}

StockLevelsForm::~StockLevelsForm() = default;

void StockLevelsForm::reload()
{
    ui::BusyCursor busy;
    // Setting an item in the grid emits cellChanged; without the flag, filling it would mark every
    // level as changed.
    m_loading = true;
    m_database.connect();
    const db::Dialect& d = m_database.dialect();
    const pantrio::FigureSql::Names n(d);
    m_locations.clear();
    m_locationNames.clear();
    // The position of a location in m_locations is the index used for its column pair and in
    // m_changed. The ID as second sort term gives locations of the same name a fixed order.
    pantrio::FigureSql::forEachRow(m_database,
        QStringLiteral("SELECT %1, %2 FROM %3 W ORDER BY %4, %1")
            .arg(n.col("W", "WarehouseID"), n.col("W", "WarehouseName"), n.table("Warehse"),
                d.caseInsensitive(n.col("W", "WarehouseName"))),
        {}, [this](db::Rows& q) {
            m_locations << pantrio::FigureSql::intAt(q, 0);
            m_locationNames << pantrio::FigureSql::textAt(q, 1);
        });
    QStringList numbers, descriptions;
    m_items.clear();
    m_itemTexts.clear();
    // The inner join leaves out items without a matching type as well as those whose type is not
    // marked Inventory.
    pantrio::FigureSql::forEachRow(m_database,
        QStringLiteral("SELECT %1, %2, %3 FROM %4 I INNER JOIN %5 T ON %6 = %7 WHERE %8 = %9 "
                       "ORDER BY %2, %1")
            .arg(n.col("I", "ItemID"), n.col("I", "ItemNo"), n.col("I", "ItemDescription"),
                n.table("Item"), n.table("ItemType"), n.col("T", "ItemTypeID"),
                n.col("I", "ItemTypeID"), n.col("T", "Inventory"), d.booleanLiteral(true)),
        {}, [&](db::Rows& q) {
            // All four lists grow together, so one row number fits each of them.
            m_items << pantrio::FigureSql::intAt(q, 0);
            numbers << pantrio::FigureSql::textAt(q, 1);
            descriptions << pantrio::FigureSql::textAt(q, 2);
            m_itemTexts << numbers.back() + QStringLiteral(": ") + descriptions.back();
        });
    m_stored = pantrio::StockLevelRules::allLevels(m_database);
    // The marks hold row and location indexes, which mean nothing once the lists have been read
    // anew.
    m_changed.clear();

    grdLevels->clear();
    // Three locations give 2 + 2 × 3 = 8 columns.
    grdLevels->setColumnCount(FirstLevelColumn + 2 * int(m_locations.size()));
    grdLevels->setRowCount(int(m_items.size()));
    QStringList headings { tr("Item no."), tr("Description") };
    for (const QString& name : std::as_const(m_locationNames))
        headings << tr("%1\nReorder Point").arg(name) << tr("%1\nPar Level").arg(name);
    grdLevels->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < int(m_items.size()); ++r) {
        for (int c : { 0, 1 }) {
            auto* cell = new QTableWidgetItem(c == 0 ? numbers[r] : descriptions[r]);
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            grdLevels->setItem(r, c, cell);
        }
        for (int l = 0; l < int(m_locations.size()); ++l) {
            // value() returns a default Level for an item and location with no stored entry, so
            // each cell gets an item even then. applyProposals and changes() use the cells without
            // a null check and rely on this.
            const auto level = m_stored.value({ m_items[r], m_locations[l] });
            for (int k : { 0, 1 }) {
                auto* cell = new QTableWidgetItem(numberText(k == 0 ? level.reorderPoint : level.parLevel));
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grdLevels->setItem(r, FirstLevelColumn + 2 * l + k, cell);
            }
        }
    }
    grdLevels->resizeColumnsToContents();
    m_loading = false;
    updateStatus();
}

// Gives -1 for a location that is not in the grid; the location at index 1 gives 4. rowOf likewise
// gives -1 for an unknown item.
int StockLevelsForm::columnOf(int warehouseID) const
{
    const int l = int(m_locations.indexOf(warehouseID));
    return l < 0 ? -1 : FirstLevelColumn + 2 * l;
}

int StockLevelsForm::rowOf(int itemID) const { return int(m_items.indexOf(itemID)); }

void StockLevelsForm::cellChanged(int row, int column)
{
    if (m_loading || column < FirstLevelColumn)
        return;
    markChanged(row, column);
}

void StockLevelsForm::markChanged(int row, int column)
{
    // Integer division brings both columns of a pair to the same index: columns 4 and 5 both give
    // 1. Editing both cells therefore counts as one changed level, and both are coloured.
    const int l = (column - FirstLevelColumn) / 2;
    m_changed.insert({ row, l });
    // Colouring a cell also emits cellChanged, which would lead straight back into this method.
    m_loading = true;
    for (int k : { 0, 1 })
        if (QTableWidgetItem* cell = grdLevels->item(row, FirstLevelColumn + 2 * l + k))
            cell->setBackground(QColor(255, 250, 205));
    m_loading = false;
    updateStatus();
}

void StockLevelsForm::updateStatus()
{
    lblStatus->setText(m_changed.isEmpty() ? QString()
                                           : tr("%n level(s) changed, not yet saved", nullptr,
                                                 int(m_changed.size())));
}

void StockLevelsForm::applyProposals(
    const std::vector<pantrio::LevelSuggestion::Proposal>& proposals)
{
    // Proposals for items or locations without a place in the grid are skipped. The others are
    // marked even when the proposed numbers equal the old ones.
    for (const auto& p : proposals) {
        const int row = rowOf(p.itemID);
        const int column = columnOf(p.warehouseID);
        if (row < 0 || column < 0)
            continue;
        // Muted so that the two setText calls do not each mark the level; markChanged is called
        // once for the pair afterwards.
        m_loading = true;
        grdLevels->item(row, column)->setText(text::formatGeneral(p.reorderPoint));
        grdLevels->item(row, column + 1)->setText(text::formatGeneral(p.parLevel));
        m_loading = false;
        markChanged(row, column);
    }
}

QList<pantrio::StockLevelRules::ItemLevel> StockLevelsForm::changes() const
{
    QList<QPair<int, int>> cells(m_changed.begin(), m_changed.end());
    // A QSet has no dependable order. Sorting by row, then location, makes the first text reported
    // as not a number the topmost one: (3, 0) and (1, 2) are read as (1, 2), then (3, 0).
    std::sort(cells.begin(), cells.end());
    QList<pantrio::StockLevelRules::ItemLevel> out;
    for (const auto& [row, l] : cells) {
        pantrio::StockLevelRules::ItemLevel level;
        level.itemID = m_items[row];
        level.itemText = m_itemTexts[row];
        level.warehouseName = m_locationNames[l];
        level.level.warehouseID = m_locations[l];
        // Both values of the pair are read even if just one was edited, so the record holds the
        // complete level as the grid shows it.
        for (int k : { 0, 1 }) {
            QTableWidgetItem* cell = grdLevels->item(row, FirstLevelColumn + 2 * l + k);
            const QString text = cell->text().trimmed();
            std::optional<double> v;
            if (!text.isEmpty()) {
                double number = 0;
                if (!ui::parseNumber(text, &number)) {
                    // Moves the grid to the offending cell before throwing, so the user lands
                    // where the text must be corrected. Nothing has been stored at this point.
                    grdLevels->setCurrentItem(cell);
                    throw ui::UserError(tr("Item '%1': '%2' is not a number.").arg(m_itemTexts[row], text),
                        grdLevels);
                }
                v = number;
            }
            (k == 0 ? level.level.reorderPoint : level.level.parLevel) = v;
        }
        out << level;
    }
    return out;
}

void StockLevelsForm::btnSuggestClick()
{
    ui::guarded(this, [this] {
        if (!pantrio::SecurityCheck(QStringLiteral("SuggestLevels"), tr("Suggest Levels")))
            return;
        QDialog ask(this);
        ask.setObjectName(QStringLiteral("dlgSuggest"));
        ask.setWindowTitle(tr("Suggest Levels"));
        auto* form = new QFormLayout(&ask);
        auto* weeks = new QSpinBox(&ask);
        weeks->setObjectName(QStringLiteral("spinWeeks"));
        // Both ranges start at 1, so neither the history nor the lead time can be zero.
        weeks->setRange(1, 104);
        weeks->setValue(8);
        auto* lead = new QSpinBox(&ask);
        lead->setObjectName(QStringLiteral("spinLeadDays"));
        lead->setRange(1, 365);
        lead->setValue(3);
        form->addRow(tr("Weeks of usage:"), weeks);
        form->addRow(tr("Lead time (days):"), lead);
        // With the preset 8 weeks and 3 days, this formula gives an item used 2 a day a reorder
        // point of 6 and a par level of 6 + 8 × 2 = 22.
        auto* note = new QLabel(tr("Reorder point = average daily usage × lead time;\npar level = "
                                   "reorder point + as many days of usage as weeks."),
            &ask);
        form->addRow(note);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
        connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
        form->addRow(buttons);
        if (ui::execModal(ask) != QDialog::Accepted)
            return;
        std::vector<pantrio::LevelSuggestion::Proposal> proposals;
        {
            ui::BusyCursor busy;
            proposals = pantrio::LevelSuggestion::suggest(
                m_database, { weeks->value(), lead->value() }, m_today);
        }
        if (proposals.empty()) {
            ui::Prompter::current().information(
                tr("No item was used in the last %n week(s): there is nothing to propose.",
                    nullptr, weeks->value()),
                this);
            return;
        }
        // Filled in before the message, which tells the user to look at the marked cells.
        applyProposals(proposals);
        ui::Prompter::current().information(
            tr("%n level(s) proposed and marked in the grid. Look them over, change what you "
               "like, then Save them (or Cancel).",
                nullptr, int(proposals.size())),
            this);
    });
}

void StockLevelsForm::btnSaveClick()
{
    ui::guarded(this, [this] {
        // Collecting comes first, so a text that is not a number stops the save before the
        // database is touched. reload runs only after a successful store; after a failure the
        // edits and their marks remain.
        const auto levels = changes();
        {
            ui::BusyCursor busy;
            pantrio::StockLevelRules::storeLevels(m_database, levels);
        }
        reload();
    });
}

void StockLevelsForm::btnCancelClick()
{
    ui::guarded(this, [this] {
        // Reloading first empties m_changed, so closeEvent finds nothing to ask about.
        reload();
        close();
    });
}

void StockLevelsForm::closeEvent(QCloseEvent* event)
{
    if (!m_changed.isEmpty()) {
        const auto answer = ui::Prompter::current().confirmYesNoCancel(
            tr("Do you want to save changes?"), this);
        if (answer == ui::Prompter::Answer::Cancel) {
            event->ignore();
            return;
        }
        if (answer == ui::Prompter::Answer::Yes) {
            // Set as the last step of the guarded body, so it stays false if changes() or
            // storeLevels throws. The close is then refused and the edits stay in the grid.
            bool saved = false;
            ui::guarded(this, [this, &saved] {
                pantrio::StockLevelRules::storeLevels(m_database, changes());
                saved = true;
            });
            if (!saved) {
                event->ignore();
                return;
            }
        }
        // Reached after Yes and after No. The window object may be shown again, so it must not
        // keep edits that were stored or turned down.
        reload();
    }
    QWidget::closeEvent(event);
}

bool StockLevelsForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next column, from the last to the next row's first level.
    if (watched == grdLevels && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // With 8 columns, Enter in column 7 goes to column 2 of the next row, and Enter in
            // column 0 also goes to column 2, past the description. In the last cell of the last
            // row nothing moves, but the key is still consumed.
            int row = grdLevels->currentRow(), column = grdLevels->currentColumn() + 1;
            if (column >= grdLevels->columnCount()) {
                column = FirstLevelColumn;
                ++row;
            }
            if (row < grdLevels->rowCount())
                grdLevels->setCurrentCell(row, std::max(column, FirstLevelColumn));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
