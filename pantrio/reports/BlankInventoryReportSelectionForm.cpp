/*
 * Asks for a location, the no-balance option and a destination, then runs the count sheet to the
 * preview or to a printer. Execute builds the dialog and shows it modally; OK leads to btnOKClick,
 * which creates the report, opens its query and hands the result to TfrmPreview. Database errors
 * become messages at both stages: while the dialog is being built they prevent it from appearing,
 * and while the report is being prepared they leave it open for another try.
 */
#include "pantrio/reports/BlankInventoryReportSelectionForm.h"

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/reports/BlankInventoryReport.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormBlankInventoryReportSelection::TFormBlankInventoryReportSelection(
    db::Database& database, bool quickReportA4, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_a4(quickReportA4)
{
    setObjectName(QStringLiteral("FormBlankInventoryReportSelection"));
    setWindowTitle(tr("Blank Inventory Report Criteria"));

    auto* layout = new QVBoxLayout(this);
    grpLocation = new QGroupBox(tr("Select a Location, if desired:"), this);
    auto* locationLayout = new QVBoxLayout(grpLocation);
    cboLocation = new QComboBox(grpLocation);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumContentsLength(30);
    locationLayout->addWidget(cboLocation);
    layout->addWidget(grpLocation);
    chkIncludeNoBalance = new QCheckBox(tr("Include items with no balance"), this);
    chkIncludeNoBalance->setObjectName(QStringLiteral("chkIncludeNoBalance"));
    layout->addWidget(chkIncludeNoBalance);

    rgDestination = new QGroupBox(tr("Select a report destination:"), this);
    auto* destinationLayout = new QVBoxLayout(rgDestination);
    rbScreen = new QRadioButton(tr("Screen"), rgDestination);
    rbScreen->setObjectName(QStringLiteral("rbScreen"));
    rbPrinter = new QRadioButton(tr("Printer"), rgDestination);
    rbPrinter->setObjectName(QStringLiteral("rbPrinter"));
    // One button is checked from the start, and radio buttons with the same parent exclude each
    // other, so "not Screen" can be read as "Printer" in btnOKClick.
    rbScreen->setChecked(true);
    destinationLayout->addWidget(rbScreen);
    destinationLayout->addWidget(rbPrinter);
    layout->addWidget(rgDestination);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    // OK is not connected to accept(), so the dialog closes only once btnOKClick has got far
    // enough to accept it.
    connect(buttons, &QDialogButtonBox::accepted, this,
        &TFormBlankInventoryReportSelection::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // This reads the database, so the constructor can throw an EngineError; Execute is prepared
    // for that.
    fillLocations();
}

TFormBlankInventoryReportSelection::~TFormBlankInventoryReportSelection() = default;

void TFormBlankInventoryReportSelection::Execute(
    db::Database& database, bool quickReportA4, QWidget* parent)
{
    // Declared outside the try block so that the dialog outlives it; only the construction is
    // covered by the catch below.
    std::unique_ptr<TFormBlankInventoryReportSelection> dialog;
    try {
        dialog
            = std::make_unique<TFormBlankInventoryReportSelection>(database, quickReportA4, parent);
    } catch (const db::EngineError& e) {
        // The dialog was never completed, so the message belongs to the parent window.
        ui::Prompter::current().error(e.message(), parent);
        return;
    }
    ui::execModal(*dialog);
}

void TFormBlankInventoryReportSelection::fillLocations()
{
    pantrio::fillLocationChoices(cboLocation, m_database, tr("(All locations)"));
}

int TFormBlankInventoryReportSelection::selectedWarehouseID() const
{
    // An entry without a usable number, or no entry at all, converts to 0, which the report takes
    // as all locations.
    return cboLocation->currentData().toInt();
}

QPrinter& TFormBlankInventoryReportSelection::printer()
{
    // Created on first use and then kept, so preparing the output and printing it work on the same
    // printer object, and a Screen run does not create one.
    if (!m_printer)
        m_printer = print::PrinterService::createPrinter();
    return *m_printer;
}

void TFormBlankInventoryReportSelection::btnOKClick()
{
    // The test comes before the destination is looked at, so the preview needs a defined printer
    // as well.
    if (!print::PrinterService::isPrinterDefined()) {
        ui::Prompter::current().error(print::PrinterService::noPrinterMessage(), this);
        return;
    }
    const int warehouseID = selectedWarehouseID();
    // For all locations the name is left empty instead of passing the combo's "(All locations)",
    // and the report then writes its own wording.
    const QString locationName = warehouseID > 0 ? cboLocation->currentText() : QString();
    try {
        auto report = std::make_unique<BlankInventoryReport>(
            m_database, m_a4, warehouseID, locationName, chkIncludeNoBalance->isChecked());
        if (rbScreen->isChecked()) {
            {
                // The inner block ends the busy cursor as soon as the rows are read, before the
                // preview takes over.
                ui::BusyCursor busy;
                report->qryItems->open();
            }
            // Ownership of the report passes to the preview here, so `report` must not be used
            // afterwards.
            TfrmPreview::Preview(std::move(report));
            accept();
        } else {
            print::Pages pages;
            {
                ui::BusyCursor busy;
                report->qryItems->open();
                // The pages are finished while the dialog is still open, so an engine error in
                // reading or rendering reaches the catch below before anything has been accepted.
                pages = report->render();
            }
            TfrmPreview::PrepareOutput(printer(), report->title());
            accept();
            // The dialog has been accepted by now, so its parent serves as the window for
            // printing. The pages are held apart from the report and are passed on their own.
            TfrmPreview::PrintWithDialog(pages, printer(), parentWidget());
        }
    } catch (const db::EngineError& e) {
        ui::Prompter::current().error(e.message(), this);
    }
}
