/*
 * Keeps an inquiry screen and its filter dialog in step when the screen is opened from code or
 * narrowed by the user. Opening resets the dialog first, then sets the screen's mark and filter
 * flag, reads the rows again if the screen is already visible, and shows it last. The dialog is
 * looked up by name on each use, so no pointer to it is kept here.
 */
#include "pantrio/inquiry/InquiryFormInv.h"

#include "pantrio/inquiry/InquiryFilterFormInv.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QPushButton>

TfrmInquiryInv::TfrmInquiryInv(db::Database& db, TdmLookUpsInv& lookups,
    const QString& componentName, const QString& filterDialogName, QWidget* owner)
    : TfrmBrowseInv(componentName, owner)
    , m_db(db)
    , m_lookups(lookups)
    , m_filterDialogName(filterDialogName)
{
    setPrinterCheck(true);
    m_btnFilter = addButton(tr("Fil&ter"));
    connect(m_btnFilter, &QPushButton::clicked, this, &TfrmInquiryInv::btnFilterClick);
}

TfrmInquiryInv::~TfrmInquiryInv() = default;

void TfrmInquiryInv::setFilterMark(bool mark)
{
    markFilter(mark);
    updateCaption();
}

TfrmInquiryFilterInv* TfrmInquiryInv::filterDialog(bool create)
{
    std::function<TfrmInquiryFilterInv*()> make;
    if (create)
        make = [this] { return createFilterDialog(); };
    // With `make` left empty nothing can be built, so a dialog not made yet comes back as null.
    auto* dialog = adoptedDialog(m_filterDialogName, make);
    if (dialog)
        dialog->setTarget(this);
    return dialog;
}

void TfrmInquiryInv::openUnfiltered()
{
    ui::guarded(this, [this] {
        if (auto* dialog = filterDialog(false))
            dialog->btnResetClick();
        setFilterMark(false);
        setFiltered(false);
        // A hidden screen reads its rows when it is shown; reading here too would do the work
        // twice.
        if (isVisible())
            runShowStep();
        ui::Application::showForm(this);
    });
}

void TfrmInquiryInv::showNarrowed(const std::function<void(TfrmInquiryFilterInv&)>& choose)
{
    ui::guarded(this, [&] {
        TfrmInquiryFilterInv* dialog = filterDialog();
        // Without this reset an earlier choice, say period 3, would still narrow the new
        // selection.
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

void TfrmInquiryInv::btnFilterClick()
{
    ui::guarded(this, [this] {
        if (auto* dialog = filterDialog())
            ui::execModal(*dialog);
    });
}
