/*
 * Ties a browse window to its filter dialog and its CSV export. The dialog's choices become an
 * expression, which is set on the screen with its flag and mark before the rows are read again.
 * Opening from the main window clears that state, while a narrowed opening rebuilds it from a
 * freshly reset dialog.
 */
#include "pantrio/inquiry/InquiryForm.h"

#include "pantrio/browse/ListForm.h"
#include "pantrio/browse/SaveFile.h"
#include "pantrio/inquiry/InquiryFilterForm.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QPushButton>

InquiryForm::InquiryForm(db::Database& db, TdmLookUpsInv& lookups, const QString& componentName,
    const QString& filterDialogName, QWidget* owner)
    : BrowseForm(componentName, owner)
    , m_db(db)
    , m_lookups(lookups)
    , m_filterDialogName(filterDialogName)
{
    setPrinterCheck(true);
    m_btnFilter = addButton(tr("Fil&ter"));
    connect(m_btnFilter, &QPushButton::clicked, this, &InquiryForm::btnFilterClick);
    m_actExportCsv = addCommand(tr("&Export CSV..."), &InquiryForm::mnuExportCsvClick);
    m_actExportCsv->setObjectName(QStringLiteral("actExportCsv"));
    // insertAction places the entry just before the separator.
    mnuFile()->insertAction(fileSeparator(), m_actExportCsv);
}

InquiryForm::~InquiryForm() = default;

void InquiryForm::setFilterMark(bool mark)
{
    markFilter(mark);
    updateCaption();
}

// With `create` false the factory stays empty, so only an existing dialog can come back. The
// target is set on each call, so that OK in the dialog narrows this screen.
InquiryFilterForm* InquiryForm::filterDialog(bool create)
{
    std::function<InquiryFilterForm*()> make;
    if (create)
        make = [this] { return createFilterDialog(); };
    auto* dialog = adoptedDialog(m_filterDialogName, make);
    if (dialog)
        dialog->setTarget(this);
    return dialog;
}

void InquiryForm::openUnfiltered()
{
    ui::guarded(this, [this] {
        // Passes false so that no dialog is made merely to be reset.
        if (auto* dialog = filterDialog(false))
            dialog->btnResetClick();
        setFilterMark(false);
        setFiltered(false);
        // A window already visible gets no new show event, so its show step is run here, after the
        // filter is off.
        if (isVisible())
            runShowStep();
        ui::Application::showForm(this);
    });
}

void InquiryForm::showNarrowed(const std::function<void(InquiryFilterForm&)>& choose)
{
    ui::guarded(this, [&] {
        InquiryFilterForm* dialog = filterDialog();
        // Clears earlier choices so they cannot combine with the new ones: if `choose` sets only
        // item 12, the expression is "(ItemID = 12)" even if a location was picked before.
        dialog->btnResetClick();
        choose(*dialog);
        const pantrio::FilterResult result = dialog->filter();
        setFilterExpression(result.expression);
        setFilterMark(result.filterOn);
        setFiltered(result.filterOn);
        if (isVisible())
            runShowStep();
        ui::Application::showForm(this);
    });
}

void InquiryForm::mnuExportCsvClick()
{
    ui::guarded(this, [this] {
        if (!dataset().isActive())
            dataset().open();
        // The base caption is preferred because the window title may already carry "(Filtered)". A
        // marked screen captioned "Usage" would offer "Usage 2024-05-31 (Filtered)".
        QString base = baseCaption().isEmpty() ? windowTitle() : baseCaption();
        base += QLatin1Char(' ') + QDate::currentDate().toString(Qt::ISODate);
        if (filterMark())
            base += QLatin1Char(' ') + tr("(Filtered)");
        pantrio::SaveToChosenFile(this, tr("Export CSV"), base, QStringLiteral("csv"),
            tr("CSV files (*.csv)"), QStringLiteral("dlgExportCsv"),
            [this](const QString& path, QString* error) {
                return ListForm::ExportGridCsv(*grid(), path, error);
            });
    });
}

// The dialog's result is not needed: OK has already applied the filter through the target, and
// Cancel leaves the screen as it was.
void InquiryForm::btnFilterClick()
{
    ui::guarded(this, [this] {
        if (auto* dialog = filterDialog())
            ui::execModal(*dialog);
    });
}
