/*
 * Takes a physical count of one location and turns it into a usage document. Choosing a location
 * loads its items with their book quantities; counts are then typed in the grid, scanned or
 * imported from files, all into the same CountListModel. OK plans the usage from the model's rows,
 * has PhysicalCount write it and makes the counts the new books of the list. Besides the rows, the
 * form keeps the book figures as loaded and the unposted usage already accounted for, and both go
 * to the writing step. An edit still open in a grid cell must be stored before the rows are read,
 * changed or reordered.
 */
#include "pantrio/transactions/EnterInventoryForm.h"

#include "pantrio/browse/ListForm.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/shell/Components.h"
#include "pantrio/transactions/CountScanBox.h"
#include "pantrio/transactions/EnterInventoryFormModel.h"
#include "pantrio/transactions/core/CountImport.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Errors.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/FontFactor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>
#include <optional>

using pantrio::CountOrder;

namespace {

/** The latest count date: a count a few days ahead (done on a Friday for the Monday) is
 *  allowed, later ones are not. */
constexpr int DaysAhead = 3;
/** A count dated this many days ago or earlier is refused. */
constexpr int DaysBack = 365;

} // namespace

// Without an owner the application becomes the parent; either way the Qt::Window flag makes it a
// window of its own.
TFormEnterInventory::TFormEnterInventory(db::Database& db, QWidget* owner)
    : QWidget(owner ? owner : ui::Application::instance(), Qt::Window)
    , m_db(db)
    , m_count(db)
{
    setObjectName(pantrio::Components::EnterInventory);
    setWindowTitle(tr("Enter Inventory"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_cboLocation = new QComboBox(this);
    m_cboLocation->setObjectName(QStringLiteral("cboLocation"));
    m_cboLocation->setMinimumContentsLength(30);
    pantrio::addFieldRow(form, tr("Select the Location for the inventory:"), m_cboLocation);
    m_dateInventory = new QDateEdit(QDate::currentDate(), this);
    m_dateInventory->setObjectName(QStringLiteral("dateInventory"));
    m_dateInventory->setCalendarPopup(true);
    m_dateInventory->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    pantrio::addFieldRow(form, tr("Select the Date of the inventory"), m_dateInventory);
    layout->addLayout(form);

    auto* zeroGroup = new QGroupBox(tr("Include Items with no inventory"), this);
    auto* zeroLayout = new QHBoxLayout(zeroGroup);
    m_chkIncludeZeroCount = new QCheckBox(tr("Include Zero Count Items"), zeroGroup);
    m_chkIncludeZeroCount->setObjectName(QStringLiteral("chkIncludeZeroCount"));
    zeroLayout->addWidget(m_chkIncludeZeroCount);
    zeroLayout->addStretch(1);
    layout->addWidget(zeroGroup);

    auto* gridLabel = new QLabel(tr("Inventory &Items and Quantities"), this);
    m_model = new CountListModel(this);
    m_grid = new CountGrid(this);
    m_scan = new CountScanBox(db, m_model, m_grid, this);
    layout->addWidget(m_scan);
    layout->addWidget(gridLabel);
    m_grid->setObjectName(QStringLiteral("grdInventory"));
    m_grid->setCountModel(m_model);
    gridLabel->setBuddy(m_grid);
    // One width for each model column, in column order: the loop runs to ColumnCount, so a new
    // column needs a width here too, or the loop reads past the array.
    const int widths[] = { 80, 130, 220, 80, 80, 80 };
    for (int c = 0; c < CountListModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, ui::scaledRound(widths[c]));
    // Leaves room for headings of two lines.
    m_grid->horizontalHeader()->setMinimumHeight(2 * m_grid->fontMetrics().height() + 8);
    layout->addWidget(m_grid, 1);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(tr("&Search:"), this);
    m_cboSortOrder = new QComboBox(this);
    m_cboSortOrder->setObjectName(QStringLiteral("cboSortOrder"));
    // Each entry carries its CountOrder as data. sortOrderChange reads the order from there and a
    // click on a heading finds its entry by it, so the entries can be rearranged freely.
    m_cboSortOrder->addItem(tr("Item No"), int(CountOrder::ItemNo));
    m_cboSortOrder->addItem(tr("Category"), int(CountOrder::Category));
    m_cboSortOrder->addItem(tr("Item"), int(CountOrder::Item));
    m_cboSortOrder->addItem(tr("Standard Cost"), int(CountOrder::Cost));
    searchLabel->setBuddy(m_cboSortOrder);
    auto* forLabel = new QLabel(tr("f&or:"), this);
    m_editSearch = new QLineEdit(this);
    m_editSearch->setObjectName(QStringLiteral("editSearch"));
    forLabel->setBuddy(m_editSearch);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_cboSortOrder);
    searchRow->addWidget(forLabel);
    searchRow->addWidget(m_editSearch, 1);
    layout->addLayout(searchRow);

    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    m_btnImport = new QPushButton(tr("Import &Counts..."), this);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    m_btnImport->setAutoDefault(false);
    buttons.row->insertWidget(0, m_btnImport);
    m_btnOK = buttons.ok;
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    // Off until updateOK finds a location and a date that will do.
    m_btnOK->setEnabled(false);
    m_btnCancel = buttons.cancel;
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

    connect(m_cboLocation, &QComboBox::currentIndexChanged, this,
        [this] { ui::guarded(this, [this] { cboLocationChange(); }); });
    connect(m_dateInventory, &QDateEdit::dateChanged, this, &TFormEnterInventory::updateOK);
    connect(m_chkIncludeZeroCount, &QCheckBox::clicked, this,
        [this] { ui::guarded(this, [this] { chkIncludeZeroCountClick(); }); });
    connect(m_btnOK, &QPushButton::clicked, this, &TFormEnterInventory::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFormEnterInventory::btnCancelClick);
    connect(m_btnImport, &QPushButton::clicked, this, &TFormEnterInventory::btnImportClick);
    connect(m_cboSortOrder, &QComboBox::activated, this, &TFormEnterInventory::sortOrderChange);
    connect(m_editSearch, &QLineEdit::textEdited, this, &TFormEnterInventory::searchTextEdited);
    // A column without an order ignores the click. An order missing from the box would give index
    // -1, which sortOrderChange ignores as well.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const auto order = CountListModel::orderOfColumn(column))
            sortOrderChange(m_cboSortOrder->findData(int(*order)));
    });
    // Import fills in counts for listed items only, so the button follows whether the list has
    // rows. The model can empty by a reset or by removing rows, hence the two connections.
    connect(m_model, &QAbstractItemModel::modelReset, this,
        [this] { m_btnImport->setEnabled(!m_model->isEmpty()); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
        [this] { m_btnImport->setEnabled(!m_model->isEmpty()); });

    m_btnImport->setEnabled(false);
    resize(ui::scaledRound(720), ui::scaledRound(520));
}

TFormEnterInventory::~TFormEnterInventory() = default;

// ---------------------------------------------------------------- showing

void TFormEnterInventory::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Starting afresh then would throw away the counts entered so far.
    if (!event->spontaneous())
        ui::guarded(this, [this] { FormShow(); });
}

void TFormEnterInventory::FormShow()
{
    // Blocks the box for the whole function: clearing and filling it changes its index, and each
    // change would otherwise run cboLocationChange.
    const QSignalBlocker block(m_cboLocation);
    m_cboLocation->clear();
    m_locationIndex = -1;
    m_warehouseID = 0;
    m_accountedUsage.clear();
    m_model->clear();
    m_editSearch->clear();
    m_dateInventory->setMaximumDate(QDate::currentDate().addDays(DaysAhead));
    m_dateInventory->setDate(QDate::currentDate());
    for (const auto& location : m_count.locations())
        m_cboLocation->addItem(pantrio::PhysicalCount::locationEntry(location));
    // Qt selects the first entry added to an empty box; the user has to choose the location, so
    // the selection is taken back.
    m_cboLocation->setCurrentIndex(-1);
    // The location box is silent here, so the button has to be brought up to date by hand.
    updateOK();
    m_cboLocation->setFocus();
}

// The date must lie after today less 365 days: on 10 March 2025 the earliest is 11 March 2024. The
// latest, 13 March on that day, is held by the maximum date set in FormShow and is not tested
// here.
void TFormEnterInventory::updateOK()
{
    const bool located = m_cboLocation->currentIndex() >= 0;
    const bool recent = m_dateInventory->date() > QDate::currentDate().addDays(-DaysBack);
    m_btnOK->setEnabled(located && recent && !m_calculating);
}

// ---------------------------------------------------------------- the list

void TFormEnterInventory::storePendingEdit() { m_grid->storePendingEdit(); }

bool TFormEnterInventory::mayDiscardEdits(const QString& question)
{
    // A number still being typed is not in the model yet; without this step it would be lost with
    // no question asked.
    storePendingEdit();
    return !m_model->isEdited()
        || ui::Prompter::current().confirmYesNo(question, this) == ui::Prompter::Answer::Yes;
}

void TFormEnterInventory::warnUnposted()
{
    ui::Prompter::current().warning(
        tr("There are unposted transactions for this location.\r\nYou cannot enter the "
           "inventory for this location until all\r\ntransactions involving this location "
           "have been posted."),
        this);
}

void TFormEnterInventory::cboLocationChange()
{
    // The calculation shows prompts while it runs, and the rows it works on must not be exchanged
    // meanwhile.
    if (m_calculating)
        return;
    if (!mayDiscardEdits(
            tr("If you change Locations the edits you \r\nhave made to the inventory list will be "
               "lost.\r\nProceed with changing the Location?"))) {
        // The box already shows the new location, so it goes back to the last accepted one, with
        // signals off so that this does not ask the question again.
        const QSignalBlocker block(m_cboLocation);
        m_cboLocation->setCurrentIndex(m_locationIndex);
        return;
    }
    // Emptied before the new location is checked, so a refused location never stands above the
    // rows of the one before it.
    m_model->clear();
    m_accountedUsage.clear();
    m_locationIndex = m_cboLocation->currentIndex();
    m_warehouseID = m_locationIndex < 0
        ? 0
        : pantrio::PhysicalCount::locationIDOf(m_cboLocation->currentText());
    updateOK();
    if (m_locationIndex < 0)
        return;
    if (m_count.hasUnpostedTransactions(m_warehouseID)) {
        warnUnposted();
        return;
    }
    // Nothing to deduct: a location with any unposted transaction was turned away just above.
    loadCountList(false);
}

void TFormEnterInventory::chkIncludeZeroCountClick()
{
    if (m_calculating)
        return;
    if (!mayDiscardEdits(
            tr("If you change items to be included the edits you \r\nhave made to "
               "the inventory list will be lost.\r\nProceed with changing the items?"))) {
        // The box has flipped already by the time the click arrives, so declining flips it back.
        const QSignalBlocker block(m_chkIncludeZeroCount);
        m_chkIncludeZeroCount->setChecked(!m_chkIncludeZeroCount->isChecked());
        return;
    }
    // Without a location the setting is simply read when one is chosen.
    if (m_locationIndex < 0)
        return;
    m_model->clear();
    m_accountedUsage.clear();
    // Unposted usage is deducted below; unposted receipts and adjustments cannot be, and a
    // count set against books that lack them would record their goods as consumed (or
    // found): such a location is refused here as it is when it is chosen.
    if (m_count.hasUnpostedStockDocuments(m_warehouseID)) {
        warnUnposted();
        return;
    }
    // Usage may be waiting here, for instance the document an earlier OK wrote for this location,
    // so it is taken off the books of the new list.
    loadCountList(true);
}

// Reads the list of the current location and puts the grid on its first quantity. With `deduct`,
// the unposted usage is taken off the books and remembered in m_accountedUsage.
void TFormEnterInventory::loadCountList(bool deduct)
{
    ui::BusyCursor busy;
    QList<pantrio::CountRow> rows
        = m_count.countList(m_warehouseID, m_chkIncludeZeroCount->isChecked());
    // Taken before the deduction, so these are the figures as stored; calculateUsage hands them on
    // together with the usage deducted from them.
    m_listedBooks = pantrio::PhysicalCount::booksOf(rows);
    if (deduct) {
        try {
            m_accountedUsage = m_count.unpostedUsage(m_warehouseID);
            pantrio::PhysicalCount::deductUnpostedUsage(rows, m_accountedUsage);
        } catch (const std::exception&) {
            // The list stays as far as it got; the usage it was set against is then unknown,
            // and the calculation's own check refuses to record it against stale figures.
            m_model->setRows(rows);
            ui::Prompter::current().error(
                tr("Error encountered while deducting uposted usage"), this);
            return;
        }
    }
    m_model->setRows(rows);
    // Row 0 may be a heading, which takes no count; the first item is then in row 1.
    if (!m_model->isEmpty())
        m_grid->setCurrentIndex(
            m_model->index(m_model->isHeading(0) ? 1 : 0, CountListModel::ColCurrentQuantity));
}

// Sorting moves the rows, so the current item is remembered by its ID and found again afterwards;
// a row number would point to another item.
void TFormEnterInventory::sortOrderChange(int index)
{
    if (index < 0)
        return;
    storePendingEdit();
    const int item = m_grid->currentItemID();
    // Needed when a heading was clicked. The box is connected through activated, which only the
    // user's choice emits, so this does not call the function again.
    m_cboSortOrder->setCurrentIndex(index);
    m_model->setOrder(CountOrder(m_cboSortOrder->itemData(index).toInt()));
    m_grid->setCurrentItem(item);
}

void TFormEnterInventory::searchTextEdited(const QString& text)
{
    const int row = m_model->findFirst(text);
    // When nothing matches, the grid stays where the last match put it.
    if (row >= 0) {
        m_grid->setCurrentIndex(m_model->index(row, CountListModel::ColCurrentQuantity));
        m_grid->scrollTo(m_grid->currentIndex());
    }
}

// ---------------------------------------------------------------- counts from files

void TFormEnterInventory::btnImportClick()
{
    ui::guarded(this, [this] {
        QFileDialog dialog(this, tr("Import Counts"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters({ tr("Count files (*.csv *.txt)"), tr("All files (*)") });
        if (ui::execModal(dialog) != QDialog::Accepted)
            return;
        importCounts(dialog.selectedFiles());
    });
}

// Fills in counts from files in three stages: read them all, settle the questions, then change the
// model. Until the last stage only local data is touched, so cancelling or an unreadable file
// leaves the list as it was.
void TFormEnterInventory::importCounts(const QStringList& files)
{
    ui::guarded(this, [&] {
        if (m_model->isEmpty() || files.isEmpty())
            return;
        storePendingEdit();
        // Each item held to what typing takes: 0 up to the books (up to 1 without any), in the
        // decimals the count box shows.
        QHash<QString, pantrio::CountImport::Listed> listed;
        QHash<int, double> entered; // the counts typed, scanned or read already
        for (const pantrio::CountRow& r : m_model->rows()) {
            listed.insert(r.itemNo,
                { r.itemID, CountListDelegate::countRange(r.prior()).second, r.prior() });
            // Only real entries are collected; an item nobody counted must not look like one with
            // a count to add to.
            if (m_model->isCounted(r.itemID))
                entered.insert(r.itemID, r.counted());
        }
        // Gives the book quantities of the items named in `items`, used to put entered counts
        // back.
        const auto books = [this](const QHash<int, double>& items) {
            QHash<int, double> out;
            for (const pantrio::CountRow& r : m_model->rows())
                if (items.contains(r.itemID))
                    out.insert(r.itemID, r.prior());
            return out;
        };
        // Each call starts a new import over all the files, so a second reading does not add to
        // the first.
        const auto read = [&](const QHash<int, double>& from) {
            auto import = std::make_unique<pantrio::CountImport>(listed);
            import->setDecimals(CountListDelegate::CountDecimals);
            import->startFrom(from);
            ui::BusyCursor busy;
            for (const QString& file : files)
                import->addFile(file);
            return import;
        };
        // The first reading starts from nothing: it gives the items of each file for the question,
        // and it is already the final one unless the user chooses to add.
        std::unique_ptr<pantrio::CountImport> import = read({});
        QStringList changed;
        for (const auto& [file, items] : import->itemsByFile())
            changed << (items == 1 ? tr("%1: 1 item").arg(file)
                                   : tr("%1: %2 items").arg(file).arg(items));
        const QString perFile = changed.join(QStringLiteral("\r\n"));
        bool replace = false;
        if (!entered.isEmpty()) {
            switch (ui::Prompter::current().chooseYesNoCancel(
                (entered.size() == 1
                        ? tr("A count is already filled in for 1 item. The files count:")
                        : tr("Counts are already filled in for %1 items. The files count:")
                              .arg(entered.size()))
                    + QStringLiteral("\r\n") + perFile,
                tr("Add to the counts already entered"), tr("Replace them"), this)) {
            // Yes is the button that adds. The files are read again on top of the entered counts,
            // so that the sum of both is held to the item's range, not the files' part alone.
            case ui::Prompter::Answer::Yes:
                import = read(entered);
                break;
            case ui::Prompter::Answer::No:
                replace = true;
                break;
            // Cancel ends the import with nothing changed.
            default:
                return;
            }
        }
        int taken = 0;
        for (const auto& [file, items] : import->itemsByFile())
            taken += items;
        // Asked after the choice above, because adding and replacing can meet different issues.
        if (import->hasIssues()) {
            if (taken == 0) {
                ui::Prompter::current().warning(
                    tr("%1\r\n\r\nNo count was filled in.").arg(import->issuesText()), this);
                return;
            }
            if (ui::Prompter::current().confirmYesNo(
                    tr("%1\r\n\r\nFill in the counts of the other lines?")
                        .arg(import->issuesText()),
                    this)
                != ui::Prompter::Answer::Yes)
                return;
        }
        QHash<int, double> fromFiles = import->counts();
        if (replace) {
            // The files' counts alone: the ones entered go back to the books first.
            m_model->setCounts(books(entered));
            m_model->forgetCounts();
        } else {
            // The second reading included the entered counts, and addCounts adds to them once
            // more. With 5 entered and 3 in the files the import holds 8; taking off 5 leaves the
            // 3 to add, and the item ends at 8.
            for (auto it = entered.cbegin(); it != entered.cend(); ++it)
                if (fromFiles.contains(it.key()))
                    fromFiles[it.key()] -= it.value();
        }
        m_model->addCounts(fromFiles);
    });
}

// ---------------------------------------------------------------- the calculation

void TFormEnterInventory::btnOKClick()
{
    ui::guarded(this, [this] {
        if (m_calculating || !m_btnOK->isEnabled())
            return;
        storePendingEdit();
        switch (ui::Prompter::current().confirmYesNoCancel(
            tr("Proceed with calculating the item usage based\r\nupon the quantities that have "
               "been entered?"),
            this)) {
        case ui::Prompter::Answer::Yes:
            calculateUsage();
            break;
        // No closes the window without recording; the counts are dropped when FormShow runs at the
        // next showing. Cancel goes back to the list.
        case ui::Prompter::Answer::No:
            hide();
            break;
        default:
            break;
        }
    });
}

void TFormEnterInventory::calculateUsage()
{
    // OK stays off until the date or the location changes: a second OK cannot record the
    // same count again (and the list's books move to the count once it is recorded).
    m_btnOK->setEnabled(false);
    m_calculating = true;
    const int currentItem = m_grid->currentItemID();
    // Runs on every way out, exceptions included; a flag left set would keep OK off and the
    // location box without effect.
    const auto done = qScopeGuard([&] {
        m_calculating = false;
        m_grid->setCurrentItem(currentItem);
    });
    storePendingEdit();

    // Held in an optional so that the busy cursor can be ended before a prompt and started again
    // after it.
    std::optional<ui::BusyCursor> busy(std::in_place);
    const pantrio::PhysicalCount::UsagePlan plan = m_count.planUsage(m_model->rows());
    // Nothing to record, so no document is written and the list keeps its books.
    if (plan.isEmpty())
        return;
    busy.reset();
    // The warnings inform only; the document is written after them in any case.
    for (const QString& warning : plan.warnings)
        ui::Prompter::current().warning(warning, this);

    busy.emplace();
    pantrio::PhysicalCount::UsageDocument doc;
    try {
        // Besides the plan, the writing step gets what the list was built on, the stored books and
        // the usage already deducted, so that it can tell whether they still hold.
        doc = m_count.writeUsage(
            m_warehouseID, m_dateInventory->date(), plan, m_accountedUsage, m_listedBooks);
    } catch (const ui::UserError&) {
        // Refused before anything was written: OK stays the way on once the list is right.
        busy.reset();
        // updateOK keeps the button off while the flag is set, and the scope guard clears it only
        // after this block, so it has to be cleared here first. Other exceptions skip this and
        // leave OK off.
        m_calculating = false;
        updateOK();
        throw;
    }
    // Keeps the list in step with the document just written. With books of 10 and a count of 7, a
    // usage of 3 is accounted for and 7 becomes the prior quantity, while m_listedBooks stays at
    // 10: 10 less 3 is again what the list shows.
    for (const auto& line : plan.lines)
        m_accountedUsage[line.itemID] += line.quantity;
    m_model->takeCountsAsPrior();
    busy.reset();
    showInUsageList(doc.usageID);
}

// Moves the usage list to the new document if that list exists; findForm does not create one. The
// document is already stored, so this step is only a convenience.
void TFormEnterInventory::showInUsageList(int usageID)
{
    auto* app = ui::Application::instance();
    if (!app)
        return;
    if (auto* list = app->findForm<ListForm>(pantrio::Components::Usages))
        ui::guarded(list, [&] { list->locateKey(QStringLiteral("UsageID"), usageID); });
}

namespace pantrio {

void registerEnterInventoryForm(ui::Application& app, db::Database& database)
{
    // The function stored with the application runs whenever the screen is asked for, so the
    // database must live as long as the registration.
    db::Database* db = &database;
    app.registerForm(Components::EnterInventory,
        [db](ui::Application& owner) -> QWidget* { return new TFormEnterInventory(*db, &owner); });
}

} // namespace pantrio
