/*
 * Builds the use-first report for a location and a number of days and hands it to the preview. Two
 * ways lead there: the dialog, whose Preview button takes the values chosen, and a section of the
 * Today window, where a click on a row uses the default days and skips the dialog. Both check for
 * a printer before the report is built, and both move the finished report into the preview.
 */
#include "pantrio/transactions/UseFirstForm.h"

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/TodayForm.h"
#include "pantrio/transactions/UseFirstReport.h"
#include "pantrio/transactions/core/LotBook.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

UseFirstForm::UseFirstForm(
    db::Database& database, bool quickReportA4, const QDate& today, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_a4(quickReportA4)
    , m_today(today)
{
    setObjectName(QStringLiteral("FormUseFirst"));
    setWindowTitle(tr("Use First"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboLocation = new QComboBox(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumContentsLength(30);
    form->addRow(tr("Location:"), cboLocation);
    spinDays = new QSpinBox(this);
    spinDays->setObjectName(QStringLiteral("spinDays"));
    // Zero is allowed and puts the cut-off at today itself.
    spinDays->setRange(0, MaximumDays);
    spinDays->setValue(pantrio::LotBook::DefaultDays);
    spinDays->setToolTip(tr("Lots whose best-before falls within this many days from today, and "
                            "those already past it"));
    form->addRow(tr("Days:"), spinDays);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    btnPreview = buttons->addButton(tr("Preview"), QDialogButtonBox::AcceptRole);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setDefault(true);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &UseFirstForm::btnPreviewClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    fillLocations();
}

UseFirstForm::~UseFirstForm() = default;

void UseFirstForm::Execute(db::Database& database, bool quickReportA4, QWidget* parent)
{
    ExecuteFor(database, quickReportA4, 0, parent);
}

void UseFirstForm::ExecuteFor(
    db::Database& database, bool quickReportA4, int warehouseID, QWidget* parent)
{
    std::unique_ptr<UseFirstForm> dialog;
    // The constructor fills the location list from the database, so an engine error can surface
    // here; it is then reported and no dialog opens. The pointer is declared outside the block so
    // that the dialog outlives it.
    try {
        dialog
            = std::make_unique<UseFirstForm>(database, quickReportA4, QDate::currentDate(), parent);
    } catch (const db::EngineError& e) {
        ui::Prompter::current().error(e.message(), parent);
        return;
    }
    dialog->selectWarehouse(warehouseID);
    ui::execModal(*dialog);
}

void UseFirstForm::addTodaySection(TodayForm& today, db::Database& database, bool quickReportA4)
{
    // What the rows stand for, as the last refresh found them.
    struct Shown {
        // The day of the last refresh. A click reuses it, so a window left open past midnight
        // still previews the days its counts were made for.
        QDate today;
        QList<pantrio::LotCount> counts;
    };
    // Both callbacks outlive this call and share this state: a refresh writes it, a click reads
    // it, which ties row n on the screen to entry n of the counts. The click also keeps a
    // reference to the database, which must therefore outlive the section.
    auto shown = std::make_shared<Shown>();
    today.addSection(
        QStringLiteral("UseFirst"), tr("Use First"),
        [shown](db::Database& db, const QDate& day) {
            shown->today = day;
            // The counts, their heading and the preview opened by a click use the same
            // DefaultDays; changing one alone would make the list disagree with the number
            // clicked.
            shown->counts
                = pantrio::LotBook(db).countsByLocation(day, pantrio::LotBook::DefaultDays);
            TodayForm::SectionRows rows;
            rows.headings = { tr("Location"),
                tr("Best before within %n days", nullptr, pantrio::LotBook::DefaultDays),
                tr("Expired") };
            for (const pantrio::LotCount& c : std::as_const(shown->counts))
                rows.rows << QStringList { c.warehouseName, QString::number(c.expiring),
                    QString::number(c.expired) };
            return rows;
        },
        [shown, &database, quickReportA4](int row) {
            // Before the first refresh the counts are empty, so even row 0 is turned away here.
            if (row < 0 || row >= shown->counts.size())
                return;
            if (!pantrio::SecurityCheck(QStringLiteral("frmUseFirst"), tr("Use First")))
                return;
            if (!print::PrinterService::isPrinterDefined()) {
                ui::Prompter::current().error(print::PrinterService::noPrinterMessage());
                return;
            }
            const pantrio::LotCount& c = shown->counts.at(row);
            // Declared outside the inner block, which limits the busy cursor to building the
            // report and ends it before the preview opens.
            std::unique_ptr<UseFirstReport> report;
            {
                ui::BusyCursor busy;
                report = UseFirstReport::make(database, c.warehouseID, c.warehouseName,
                    shown->today, pantrio::LotBook::DefaultDays, quickReportA4);
            }
            TfrmPreview::Preview(std::move(report));
        });
}

void UseFirstForm::fillLocations()
{
    pantrio::fillLocationChoices(cboLocation, m_database, tr("(All locations)"));
}

// With no current entry the data converts to 0, the same as all locations.
int UseFirstForm::selectedWarehouseID() const { return cboLocation->currentData().toInt(); }

bool UseFirstForm::selectWarehouse(int warehouseID)
{
    // findData gives -1 for an id that is not listed. The choice then stays as it was, and
    // ExecuteFor still opens the dialog on it.
    const int at = cboLocation->findData(warehouseID);
    if (at < 0)
        return false;
    cboLocation->setCurrentIndex(at);
    return true;
}

void UseFirstForm::btnPreviewClick()
{
    if (!print::PrinterService::isPrinterDefined()) {
        ui::Prompter::current().error(print::PrinterService::noPrinterMessage(), this);
        return;
    }
    const int warehouseID = selectedWarehouseID();
    // The name goes along only for a single location; left empty, it makes the report's title say
    // "All locations".
    const QString location = warehouseID > 0 ? cboLocation->currentText() : QString();
    try {
        std::unique_ptr<UseFirstReport> report;
        {
            ui::BusyCursor busy;
            report = UseFirstReport::make(
                m_database, warehouseID, location, m_today, spinDays->value(), m_a4);
        }
        TfrmPreview::Preview(std::move(report));
        // Reached only when the preview call returned normally. After an engine error the dialog
        // stays open with the user's choices.
        accept();
    } catch (const db::EngineError& e) {
        ui::Prompter::current().error(e.message(), this);
    }
}
