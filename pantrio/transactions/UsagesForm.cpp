/*
 * Runs the list of usage documents by giving the base list its table, index, key and reversal
 * rules, then adding columns, sort entries and menus. The base's dialogs and delete texts are
 * supplied through the overrides. The posted flag of the row the table stands on both disables the
 * delete commands and refuses a delete that is tried anyway. Printing one usage, posting and
 * deleting by date run inside ui::guarded, and the last two read the table again when they are
 * done.
 */
#include "pantrio/transactions/UsagesForm.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/SelectDeleteDateInvForm.h"
#include "pantrio/transactions/UsageForm.h"
#include "pantrio/transactions/UsageReport.h"
#include "pantrio/transactions/UsagesFilterForm.h"
#include "pantrio/transactions/UsagesFindForm.h"
#include "pantrio/transactions/UsagesPostForm.h"
#include "pantrio/transactions/UsagesReport.h"
#include "pantrio/transactions/core/UsageRules.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>

namespace {

DocumentListForm::Setup listSetup()
{
    DocumentListForm::Setup s;
    s.componentName = pantrio::Components::Usages;
    s.headerTable = QStringLiteral("IUsage");
    // The Date sort entry in the constructor names this same index, so a rename has to reach both
    // places.
    s.indexName = QStringLiteral("INVENTORYDATEUSAGENODESC");
    s.keyField = QStringLiteral("UsageID");
    s.lineTable = QStringLiteral("IUsageDet");
    s.nameField = QStringLiteral("UsageNo");
    s.caption = TfrmUsages::tr("Inventory Usage");
    s.helpCaption = TfrmUsages::tr("Inventory Usage &Help");
    s.helpTopic = pantrio::Help::Usage;
    s.filterDialogName = pantrio::Components::UsagesFilter;
    s.findDialogName = pantrio::Components::UsagesFind;
    s.reversal = pantrio::UsageRules::reversal();
    s.offerPostingOnClose = false;
    return s;
}

} // namespace

TfrmUsages::TfrmUsages(
    db::Database& db, TdmLookUpsInv& lookups, std::function<QString()> currentUser, QWidget* owner)
    : DocumentListForm(db, lookups, listSetup(), owner)
    , m_currentUser(std::move(currentUser))
{
    addDateColumn(QStringLiteral("InventoryDate"), tr("Date"), 70);
    addLocationColumn(tr("Location"), 150);
    addTextColumn(QStringLiteral("UsageNo"), tr("Usage no."), 80);
    addPostedColumn(tr("Posted"), 48);
    addPeriodColumn(tr("Period"), 64);
    addSortEntry(tr("&Date"), QStringLiteral("INVENTORYDATEUSAGENODESC"), true);
    addSortEntry(tr("&Usage no."), QStringLiteral("USAGENO"));

    actPrint()->setText(tr("&Print List..."));
    m_actPrintSelected = new QAction(tr("Print &Selected Usage..."), this);
    m_actPrintSelected->setObjectName(QStringLiteral("mnuPrintSelected"));
    connect(m_actPrintSelected, &QAction::triggered, this, &TfrmUsages::mnuPrintSelectedClick);
    // insertAction puts the new entry in front of the export entry.
    mnuFile()->insertAction(actExportCsv(), m_actPrintSelected);

    // "&Delete" holds the two ways of deleting.
    m_mnuDelete = new QMenu(tr("&Delete"), this);
    m_mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    m_actDeleteSelected
        = m_mnuDelete->addAction(tr("Selected Usage"), this, &TfrmUsages::btnDeleteClick);
    m_actDeleteByDate = m_mnuDelete->addAction(
        tr("Specified Usage Date"), this, &TfrmUsages::mnuDeleteByDateClick);
    // The plain Delete action marks the place for the submenu, so it is taken out only afterwards;
    // in the other order the submenu would land at the end of the menu. Removing it takes it off
    // this menu but does not destroy it.
    mnuRecords()->insertMenu(actDelete(), m_mnuDelete);
    mnuRecords()->removeAction(actDelete());
    actPost()->setText(tr("Post..."));

    // The popup's delete entry is matched by its exact text. Without a match m_popupDelete stays
    // null, which is why updateDeleteCommands tests it.
    for (QAction* a : popupMenu()->actions())
        if (a->text() == QLatin1String("Delete"))
            m_popupDelete = a;
    popupMenu()->addAction(tr("Print..."), this, &TfrmUsages::mnuPrintSelectedClick);

    // Connected once the delete menu and its actions exist, because updateDeleteCommands uses them
    // without a null test.
    connect(&table(), &db::Dataset::currentRowChanged, this, &TfrmUsages::updateDeleteCommands);
    connect(&table(), &db::Dataset::rowsReset, this, &TfrmUsages::updateDeleteCommands);
    finishCreate();
    // Sets the first state directly, so the commands are right even if finishCreate sent neither
    // signal.
    updateDeleteCommands();
}

TfrmUsages::~TfrmUsages() = default;

EditForm* TfrmUsages::createEditForm()
{
    return new TfrmUsage(database(), lookups(), quickReportA4());
}

FilterForm* TfrmUsages::createFilterDialog() { return new TfrmUsagesFilter(lookups()); }

DocumentFindForm* TfrmUsages::createDocumentFindDialog() { return new TfrmUsagesFind(); }

PostForm* TfrmUsages::createPostDialog() { return new TfrmUsagesPost(database(), this); }

// Posted is read only when a key is selected. An empty list therefore counts as not posted and
// leaves the commands enabled, and delete by date needs no selected row to work on.
void TfrmUsages::updateDeleteCommands()
{
    const bool posted = !selectedKey().isNull() && table().asBoolean(QStringLiteral("Posted"));
    m_mnuDelete->menuAction()->setEnabled(!posted);
    m_actDeleteSelected->setEnabled(!posted);
    m_actDeleteByDate->setEnabled(!posted);
    btnDelete()->setEnabled(!posted);
    if (m_popupDelete)
        m_popupDelete->setEnabled(!posted);
}

// The base check comes first, so Posted is read only after it has agreed. A posted usage then gets
// a warning and false.
bool TfrmUsages::canDeleteSelected()
{
    if (!DocumentListForm::canDeleteSelected())
        return false;
    if (!table().asBoolean(QStringLiteral("Posted")))
        return true;
    ui::Prompter::current().warning(pantrio::UsageRules::postedDeleteWarning(), this);
    return false;
}

QString TfrmUsages::deleteConfirmation() const
{
    return pantrio::UsageRules::deleteConfirmation(recordText());
}

// The name passed in is not used: the text is the one canDeleteSelected warns with, so both
// refusals read alike.
QString TfrmUsages::postedDeleteRefusal(const QString&) const
{
    return pantrio::UsageRules::postedDeleteWarning();
}

void TfrmUsages::printList(const QString& indexName, const QString& filter, bool filtered)
{
    UsagesReport::PreviewList(database(), lookups(), quickReportA4(), indexName, filter, filtered);
}

void TfrmUsages::mnuPrintSelectedClick()
{
    ui::guarded(this, [this] {
        // Without a selection the command ends silently, before the printer is looked at.
        if (selectedKey().isNull() || !ListReport::CheckPrinterDefined())
            return;
        UsageReport::Preview(
            database(), UsageReport::headerOf(table(), *lookups().tblWarehse), quickReportA4());
    });
}

void TfrmUsages::btnPostClick()
{
    ui::guarded(this, [this] {
        // A row still in edit is written first, so that posting works from stored values.
        if (table().isEditing())
            table().post();
        if (QAction* post = pantrio::MainAction(QStringLiteral("ActionPostUsage")))
            post->trigger(); // with the main window's access check
        else
            TfrmUsagesPost::ShowKept();
        // Posting can change the Posted state of rows on show, so they are read again, provided
        // the table is still open.
        if (table().isActive())
            table().refresh();
    });
}

// Goes through access check, date, count and question in that order; each return before the delete
// loop leaves the usages as they were.
void TfrmUsages::mnuDeleteByDateClick()
{
    ui::guarded(this, [this] {
        using pantrio::UsageRules::deleteUnpostedOn;
        if (!pantrio::SecurityCheck(QStringLiteral("DeleteUsage"), tr("Inventory Usages")))
            return;
        TFormSelectDeleteDateInv dialog(this);
        dialog.setDate(QDate::currentDate());
        if (ui::execModal(dialog) != QDialog::Accepted)
            return;
        const QDate date = dialog.date();
        ui::Prompter& prompter = ui::Prompter::current();
        const int count = pantrio::UsageRules::unpostedCountOn(database(), date);
        if (count == 0) {
            prompter.information(pantrio::UsageRules::noUnpostedMessage(date), this);
            return;
        }
        // No is the preset answer, so the count and date shown have to be confirmed deliberately.
        if (prompter.ask(QString(), pantrio::UsageRules::deleteByDateQuestion(count, date),
                ui::Prompter::Icon::Warning, ui::Prompter::Buttons::YesNo, ui::Prompter::Answer::No,
                this)
            != ui::Prompter::Answer::Yes)
            return;
        // Ends this list's own edit before the delete, so that it is not the one holding the
        // table.
        if (table().isEditing())
            table().post();
        const QString user = m_currentUser ? m_currentUser() : QString();
        // Repeats until the delete succeeds, the user cancels or a different error is thrown. Each
        // attempt takes a new time, so the one passed on belongs to the attempt that worked, not
        // to the first.
        for (;;) {
            try {
                // Lives in the try block, so the busy cursor is gone before the catch block asks
                // about a retry.
                ui::BusyCursor busy;
                deleteUnpostedOn(database(), date, user, QDateTime::currentDateTime());
                break;
            } catch (const db::EngineError& e) {
                // A usage in edit here or elsewhere holds the table: the user may wait for it.
                if (e.code() != db::TableLocked)
                    throw;
                // Cancel leaves by an exception, so neither another attempt nor the refresh below
                // takes place.
                if (!prompter.retryCancel(pantrio::UsageRules::tableLockedMessage(), this))
                    throw ui::SilentAbort();
            }
        }
        table().refresh();
    });
}
