/*
 * Runs a two-step dialog that stays open beside the main window: pick a report from the list, set
 * its options, then preview it or chart the stock value. The Next button serves both steps, and
 * showStep switches the page and the buttons together. m_period and m_year hold the last accepted
 * period; the boxes hold text that counts only after its check, on leaving a box or at Preview.
 * The dirty flags mark text still to be checked, and m_refusing keeps the focus handling quiet
 * while a refusal is shown. Each new showing starts again from the defaults.
 */
#include "pantrio/reports/InvReportsForm.h"

#include "pantrio/browse/PreviewForm.h"
#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/reports/PeriodReport.h"
#include "pantrio/reports/ReportEntries.h"
#include "pantrio/reports/charts/ChartForm.h"
#include "pantrio/reports/charts/InventoryCharts.h"
#include "pantrio/shell/FiscalPeriod.h"
#include "platform/db/Table.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The values are page indexes of the stacked widget, so buildUi must add the pages in this order.
enum Step { ReportList = 0, Options = 1 };

} // namespace

// Keeps the database and the lookups by reference and the company table by pointer without owning
// them; they must outlive the dialog. The company table may be null, in which case the default
// period comes from default settings.
TfrmInvReports::TfrmInvReports(db::Database& database, TdmLookUpsInv& lookups, db::Table* company,
    bool quickReportA4, QWidget* parent)
    : QDialog(parent)
    , m_database(database)
    , m_lookups(lookups)
    , m_company(company)
    , m_a4(quickReportA4)
{
    setObjectName(QStringLiteral("frmInvReports"));
    setWindowTitle(tr("Inventory Reports"));
    setModal(false);
    buildUi();
}

TfrmInvReports::~TfrmInvReports() = default;

// Builds both pages and the buttons once; later showings only reset the values. The option rows
// exist for all reports, and btnNextClick hides those the chosen one doesn't use.
void TfrmInvReports::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages, 1);

    // Step 1: the reports.
    auto* listPage = new QWidget(pages);
    auto* listLayout = new QHBoxLayout(listPage);
    imgReports = new QLabel(listPage);
    imgReports->setObjectName(QStringLiteral("imgReports"));
    imgReports->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    imgReports->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    listLayout->addWidget(imgReports);
    auto* listColumn = new QVBoxLayout;
    lblChoose = new QLabel(tr("Choose a report."), listPage);
    lblChoose->setObjectName(QStringLiteral("lblChoose"));
    lstReports = new QListWidget(listPage);
    lstReports->setObjectName(QStringLiteral("lstReports"));
    // Added in the order of entries() and not sorted, because the row number is used as the index
    // of the entry everywhere else.
    for (int i = 0; i < pantrio::InvReports::entries().size(); ++i)
        lstReports->addItem(pantrio::InvReports::entryText(i));
    // Room for about twelve rows before the list scrolls. The height is taken from row 0, so the
    // list has to be filled first.
    lstReports->setMinimumHeight(lstReports->sizeHintForRow(0) * 12 + 6);
    lblChoose->setBuddy(lstReports);
    listColumn->addWidget(lblChoose);
    listColumn->addWidget(lstReports, 1);
    listLayout->addLayout(listColumn, 1);
    pages->addWidget(listPage);

    // Step 2: the options of the chosen report, in a fixed order.
    auto* optionsPage = new QWidget(pages);
    auto* optionsColumn = new QVBoxLayout(optionsPage);
    lblTitle = new QLabel(optionsPage);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    lblTitle->setFont(titleFont);
    optionsColumn->addWidget(lblTitle);
    m_options = new QFormLayout;
    auto* periodRow = new QWidget(optionsPage);
    auto* periodLayout = new QHBoxLayout(periodRow);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    editPeriod = new QLineEdit(periodRow);
    editPeriod->setObjectName(QStringLiteral("editPeriod"));
    editPeriod->setMaxLength(2);
    editPeriod->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    lblYear = new QLabel(QStringLiteral("/"), periodRow);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    editYear = new QLineEdit(periodRow);
    editYear->setObjectName(QStringLiteral("editYear"));
    // Four characters, because the box shows the full year when it isn't being edited, although
    // editYearExit takes no more than two digits.
    editYear->setMaxLength(4);
    editYear->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    editYear->setAccessibleName(tr("Year"));
    lblYear->setBuddy(editYear);
    periodLayout->addWidget(editPeriod);
    periodLayout->addWidget(lblYear);
    periodLayout->addWidget(editYear);
    periodLayout->addStretch(1);
    lblPeriod = new QLabel(tr("Period:"), optionsPage);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    lblPeriod->setBuddy(editPeriod);
    m_options->addRow(lblPeriod, periodRow);
    // The last period of a range, written as the first one is; empty for the one period.
    auto* toRow = new QWidget(optionsPage);
    auto* toLayout = new QHBoxLayout(toRow);
    toLayout->setContentsMargins(0, 0, 0, 0);
    // These two boxes get no event filter: they are read and checked by toPeriodChecked at
    // Preview, and may be left in any state until then.
    editToPeriod = new QLineEdit(toRow);
    editToPeriod->setObjectName(QStringLiteral("editToPeriod"));
    editToPeriod->setMaxLength(2);
    editToPeriod->setMaximumWidth(editPeriod->maximumWidth());
    auto* toSlash = new QLabel(QStringLiteral("/"), toRow);
    editToYear = new QLineEdit(toRow);
    editToYear->setObjectName(QStringLiteral("editToYear"));
    editToYear->setMaxLength(4);
    editToYear->setMaximumWidth(editYear->maximumWidth());
    editToYear->setAccessibleName(tr("Year of the last period"));
    toSlash->setBuddy(editToYear);
    auto* toHint = new QLabel(tr("(empty: the one period)"), toRow);
    toHint->setEnabled(false);
    toLayout->addWidget(editToPeriod);
    toLayout->addWidget(toSlash);
    toLayout->addWidget(editToYear);
    toLayout->addWidget(toHint);
    toLayout->addStretch(1);
    lblTo = new QLabel(tr("To:"), optionsPage);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    lblTo->setBuddy(editToPeriod);
    m_options->addRow(lblTo, toRow);

    // A drop-down list over a lookup cursor, with its label, as a row of the options.
    auto lookupRow
        = [&](ui::LookupCombo*& combo, QLabel*& label, const char* name, const char* labelName,
              const QString& caption, db::Table& lookup, const char* key, const char* display) {
              // The members are passed as references to pointers, so one helper creates both
              // combos and labels and stores them in the dialog's fields.
              combo = new ui::LookupCombo(optionsPage);
              combo->setObjectName(QLatin1String(name));
              combo->setMinimumContentsLength(30);
              // The cursor is opened before it is attached, so that the combo starts on an open
              // table.
              TdmLookUpsInv::openIfClosed(lookup);
              combo->setLookup(lookup, QLatin1String(key), QLatin1String(display));
              label = new QLabel(caption, optionsPage);
              label->setObjectName(QLatin1String(labelName));
              label->setBuddy(combo);
              m_options->addRow(label, combo);
          };
    lookupRow(cboLocation, lblLocation, "cboLocation", "lblLocation", tr("Location:"),
        *m_lookups.tblWarehse, "WarehouseID", "WarehouseName");
    lookupRow(cboItemType, lblItemType, "cboItemType", "lblItemType", tr("Item Type:"),
        *m_lookups.tblItemType, "ItemTypeID", "TypeName");
    optionsColumn->addLayout(m_options);
    optionsColumn->addStretch(1);
    pages->addWidget(optionsPage);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnBack = new QPushButton(tr("< &Back"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setAutoDefault(false);
    btnNext = new QPushButton(tr("&Next >"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    // Enter in a box presses this button. The other buttons have autoDefault off, or the one with
    // the focus would take over as the default.
    btnNext->setDefault(true);
    btnChart = new QPushButton(tr("&Chart..."), this);
    btnChart->setObjectName(QStringLiteral("btnChart"));
    btnChart->setAutoDefault(false);
    btnChart->setToolTip(tr("Show the stock value by item type and by location as bars"));
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnChart);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnBack, &QPushButton::clicked, this,
        [this] { ui::guarded(this, [this] { btnBackClick(); }); });
    // One button for both steps; which one applies is decided at the click from the current page,
    // not from the button's text.
    connect(btnNext, &QPushButton::clicked, this, [this] {
        ui::guarded(this, [this] {
            if (isOnOptions())
                btnPreviewClick();
            else
                btnNextClick();
        });
    });
    connect(btnChart, &QPushButton::clicked, this,
        [this] { ui::guarded(this, [this] { btnChartClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstReports, &QListWidget::itemDoubleClicked, this,
        [this] { ui::guarded(this, [this] { btnNextClick(); }); });
    // textEdited comes from typing only, not from setText, so filling the boxes from code doesn't
    // mark them as changed.
    connect(editPeriod, &QLineEdit::textEdited, this, [this] { m_periodDirty = true; });
    connect(editYear, &QLineEdit::textEdited, this, [this] { m_yearDirty = true; });
    // The filter sees the focus entering and leaving these boxes, which runs their enter and exit
    // handlers.
    editPeriod->installEventFilter(this);
    editYear->installEventFilter(this);
    showStep(ReportList);
}

void TfrmInvReports::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Resetting then would throw away what the user has entered.
    if (!event->spontaneous())
        resetForShowing();
}

// Puts the dialog back to its first step with no location or type chosen, the default period and
// an empty range.
void TfrmInvReports::resetForShowing()
{
    // New locations and types since the last showing are offered too.
    for (db::Table* t : { m_lookups.tblWarehse, m_lookups.tblItemType })
        if (t->isActive())
            t->refresh();
    cboLocation->clearKey();
    cboItemType->clearKey();
    pantrio::FiscalSettings settings;
    if (m_company && m_company->isActive()) {
        // During an edit the refresh is left out, and the settings are read from the table as it
        // stands.
        if (!m_company->isEditing())
            m_company->refresh(); // the organisation screen may have changed the default
        settings = pantrio::FiscalSettings::fromCompany(*m_company);
    }
    const pantrio::FiscalPeriod p = pantrio::DefaultFiscalPeriod(settings, today());
    m_period = p.period;
    m_year = p.year;
    editPeriod->setText(QString::number(m_period));
    editYear->setText(QString::number(m_year));
    editToPeriod->clear();
    editToYear->clear();
    // The boxes now match m_period and m_year. The year flag has to be off: the box shows four
    // digits, which editYearExit would refuse if Preview ran it.
    m_periodDirty = m_yearDirty = false;
    lstReports->setCurrentRow(0);
    showStep(ReportList);
}

// The row is also the index into entries(); it is -1 when nothing is selected, which callers have
// to check.
int TfrmInvReports::selectedReport() const { return lstReports->currentRow(); }

int TfrmInvReports::locationID() const { return cboLocation->keyAsInteger(); }

int TfrmInvReports::itemTypeID() const { return cboItemType->keyAsInteger(); }

bool TfrmInvReports::isOnOptions() const { return pages->currentIndex() == Options; }

TfrmPreview* TfrmInvReports::lastPreview() const { return m_lastPreview.data(); }

ChartForm* TfrmInvReports::lastChart() const { return m_lastChart.data(); }

// Reads the selected report to decide on the Chart button, so the selection must be made before
// the switch. The focus for the options page is left to btnNextClick, which knows the rows shown.
void TfrmInvReports::showStep(int step)
{
    pages->setCurrentIndex(step);
    btnChart->setVisible(
        step == Options && pantrio::InvReports::offersValueChart(selectedReport()));
    if (step == ReportList) {
        btnBack->setEnabled(false);
        btnNext->setText(tr("&Next >"));
        lstReports->setFocus();
        return;
    }
    btnBack->setEnabled(true);
    btnNext->setText(tr("&Preview"));
}

// Fits the options page to the chosen report and opens it. Values entered earlier in the same
// showing are kept, so going back and forth loses no location or type.
void TfrmInvReports::btnNextClick()
{
    const int index = selectedReport();
    if (index < 0)
        return;
    const pantrio::InvReports::Entry& entry = pantrio::InvReports::entries().at(index);
    lblTitle->setText(pantrio::InvReports::entryText(index));
    // In the order of the form, as the first row shown gets the focus. The field must be the
    // widget that was given to addRow: for the periods that is the box holding the edits, hence
    // parentWidget().
    const struct {
        bool shown;
        QLabel* label;
        QWidget* field;
    } rows[] = {
        { entry.period, lblPeriod, editPeriod->parentWidget() },
        { entry.period, lblTo, editToPeriod->parentWidget() },
        { entry.location, lblLocation, cboLocation },
        { entry.itemType, lblItemType, cboItemType },
    };
    QWidget* first = nullptr;
    for (const auto& r : rows) {
        m_options->setRowVisible(r.field, r.shown);
        r.label->setEnabled(r.shown);
        r.field->setEnabled(r.shown);
        // The holder of the period edits is no input itself, so the focus goes to editPeriod
        // inside it. A report with a location but no period starts in cboLocation; one without
        // options starts on the Preview button.
        if (r.shown && !first)
            first = r.field == editPeriod->parentWidget() ? editPeriod : r.field;
    }
    // The page is switched first, because QStackedWidget can move the focus itself when its
    // current page changes.
    showStep(Options);
    (first ? first : btnNext)->setFocus();
}

// Checks nothing, so a half-typed period doesn't keep the user on the page; editPeriodEnter
// replaces it when the box is entered again.
void TfrmInvReports::btnBackClick() { showStep(ReportList); }

// ---- the period boxes ------------------------------------------------------------------------

bool TfrmInvReports::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editPeriod && watched != editYear)
        return QDialog::eventFilter(watched, event);
    // Skipped during a refusal: when refuse() gives the focus back, the enter handler would
    // overwrite the wrong text the user is meant to correct, and the message taking the focus
    // could start the check again.
    if (event->type() == QEvent::FocusIn && !m_refusing) {
        watched == editPeriod ? editPeriodEnter() : editYearEnter();
    } else if (event->type() == QEvent::FocusOut && !m_refusing) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already moved the focus when it sends FocusOut, so this is the widget being
        // entered. Chart is among the exceptions below because it uses no period.
        QWidget* next = QApplication::focusWidget();
        // Preview runs the check itself; Back and Cancel leave the box as it is; a window or
        // a pop-up taking the focus is no leaving.
        const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && next != btnNext && next != btnChart && next != btnBack && next != btnCancel;
        if (leaving)
            watched == editPeriod ? editPeriodExit() : editYearExit();
    }
    // The event is passed on, so the box still does its own focus work, after the handlers above
    // have run.
    return QDialog::eventFilter(watched, event);
}

// Starts from the last accepted period, which drops text left behind unchecked, and clears the
// flag since the box agrees with m_period again.
void TfrmInvReports::editPeriodEnter()
{
    editPeriod->setText(QString::number(m_period));
    editPeriod->selectAll();
    m_periodDirty = false;
}

void TfrmInvReports::editYearEnter()
{
    // Two digits, padded with a zero: 2024 becomes "24" and 2005 becomes "05". This is the form
    // editYearExit expects.
    editYear->setText(QStringLiteral("%1").arg(m_year % 100, 2, 10, QLatin1Char('0')));
    editYear->selectAll();
    // Leaving it turns the two digits back into the year, even untouched.
    m_yearDirty = true;
}

// Shows the message, then returns to the box with its text selected for retyping. The flag has to
// cover both the message and setFocus, since each can set off focus events on the boxes.
void TfrmInvReports::refuse(QLineEdit* box, const QString& message)
{
    m_refusing = true;
    ui::Prompter::current().error(message, this);
    box->setFocus();
    box->selectAll();
    // A box being left clears its selection after this runs: select again once it has.
    QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    m_refusing = false;
}

// Accepts the period or refuses it and returns false. After a refusal m_period keeps its old value
// and the flag stays as it was, so Preview can't pass over the text. An empty box fails toInt and
// is refused as well.
bool TfrmInvReports::editPeriodExit()
{
    bool ok = false;
    const int value = editPeriod->text().trimmed().toInt(&ok);
    if (!ok || value < 1 || value > 12) {
        refuse(editPeriod, tr("Period must be between 1 and 12"));
        return false;
    }
    m_period = value;
    m_periodDirty = false;
    return true;
}

bool TfrmInvReports::editYearExit()
{
    const QString text = editYear->text().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    // Four digits are refused here, as editYearEnter has cut the year to two. The test for a
    // negative value is needed because "-5" is two characters long and a valid integer.
    if (!ok || text.size() > 2 || value < 0 || value > 99) {
        refuse(editYear, tr("Period invalid...\rEnter year as 2 digits"));
        return false;
    }
    // Two digits stand for 1950 to 2049: "50" gives 1950, "49" gives 2049 and "5" gives 2005. The
    // full year written back can't go through this check again until editYearEnter has shortened
    // it.
    m_year = value >= 50 ? 1900 + value : 2000 + value;
    editYear->setText(QString::number(m_year));
    m_yearDirty = false;
    return true;
}

// Reads the end of the range into last, which stays { 0, 0 } when both boxes are empty or the
// input is refused; the result tells the two apart. It compares with m_period and m_year, so the
// first period must have been accepted before.
bool TfrmInvReports::toPeriodChecked(pantrio::FiscalPeriod* last)
{
    *last = { 0, 0 };
    const QString periodText = editToPeriod->text().trimmed();
    const QString yearText = editToYear->text().trimmed();
    if (periodText.isEmpty() && yearText.isEmpty())
        return true;
    bool ok = false;
    // Reached when at least one box is filled. A year without a period fails toInt here and is
    // refused.
    const int period = periodText.toInt(&ok);
    if (!ok || period < 1 || period > 12) {
        refuse(editToPeriod, tr("Period must be between 1 and 12"));
        return false;
    }
    // A period alone takes the year of the first one: from 3/2024, "6" means 6/2024.
    int year = m_year;
    if (!yearText.isEmpty()) {
        const int value = yearText.toInt(&ok);
        // Four digits are accepted here, unlike in editYearExit, because no enter handler shortens
        // this box and a second Preview reads the full year written below. Three digits match
        // neither branch and are refused.
        if (ok && yearText.size() == 4 && value >= 1900)
            year = value; // as the box shows a year it turned into four digits
        else if (ok && yearText.size() <= 2 && value >= 0)
            year = value >= 50 ? 1900 + value : 2000 + value;
        else {
            refuse(editToYear, tr("Period invalid...\rEnter year as 2 digits"));
            return false;
        }
        editToYear->setText(QString::number(year));
    }
    const pantrio::FiscalPeriod to { year, period };
    // Only an earlier period is refused; the same one passes and gives a range of a single period.
    if (to.value() < pantrio::FiscalPeriod { m_year, m_period }.value()) {
        refuse(editToPeriod, tr("The last period comes before the first one."));
        return false;
    }
    *last = to;
    return true;
}

// ---- Preview --------------------------------------------------------------------------------

std::unique_ptr<PeriodReport> TfrmInvReports::CreateReport(int index, db::Database& database,
    bool quickReportA4, int period, int year, int locationID, const QString& locationName,
    int itemTypeID, const QString& typeName, int toPeriod, int toYear)
{
    // Makes a report with its selection, captions, period and file name, but doesn't open it; that
    // is left to the caller. An index outside the list gives null.
    const auto& list = pantrio::InvReports::entries();
    if (index < 0 || index >= list.size())
        return nullptr;
    const pantrio::InvReports::Entry& entry = list.at(index);
    std::unique_ptr<PeriodReport> report = entry.create(database, quickReportA4);
    const pantrio::ReportSelection selection
        = pantrio::InvReports::selectionOf(entry, locationID, itemTypeID);
    report->setCondition(selection);
    report->setSelectionCaption(pantrio::SelectionCaption(selection, locationName, typeName));
    // The period arguments are ignored for a report that takes none. A toYear of 0 means no range,
    // which is what toPeriodChecked leaves for empty boxes.
    if (entry.period) {
        report->setPeriod(period, year);
        if (toYear > 0)
            report->setLastPeriod(toPeriod, toYear);
    }
    // Read back from the report, so the file name is made from the periods it really holds. They
    // are copied to locals because ReportFileName takes pointers, null for a report without a
    // period.
    const pantrio::FiscalPeriod first = report->period();
    const pantrio::FiscalPeriod last = report->lastPeriod();
    report->setFileName(pantrio::ReportFileName(pantrio::InvReports::entryText(index),
        entry.period ? &first : nullptr, entry.period ? &last : nullptr,
        selection.hasLocation() ? locationName : QString(),
        selection.hasItemType() ? typeName : QString()));
    return report;
}

// Checks everything before any work starts: the printer, the selection, the first period, then the
// last one. The first failure stops it, so the user gets one message at a time.
void TfrmInvReports::btnPreviewClick()
{
    if (!print::PrinterService::isPrinterDefined()) {
        ui::Prompter::current().error(print::PrinterService::noPrinterMessage(), this);
        return;
    }
    const int index = selectedReport();
    if (index < 0)
        return;
    const pantrio::InvReports::Entry& entry = pantrio::InvReports::entries().at(index);
    // Preview reached by Enter (or a click) straight from a period box: its leaving check.
    if (entry.period) {
        // A box that has the focus is checked even when unchanged, as no leaving check has run for
        // it.
        if ((editPeriod->hasFocus() || m_periodDirty) && !editPeriodExit())
            return;
        // An untouched year must skip the check, because its four digits would be refused.
        // Clicking Preview from the year box is covered by the flag editYearEnter sets, as the
        // focus is on the button by then.
        if ((editYear->hasFocus() || m_yearDirty) && !editYearExit())
            return;
    }
    pantrio::FiscalPeriod last { 0, 0 };
    if (entry.period && !toPeriodChecked(&last))
        return;
    // The lists are closed before their keys and names are read below, so that both belong to the
    // same choice.
    cboLocation->closeUpAccepting();
    cboItemType->closeUpAccepting();

    std::unique_ptr<PeriodReport> report;
    {
        // The block ends the busy cursor before the preview window appears.
        ui::BusyCursor busy;
        // Mind the order: CreateReport takes the period before the year, while FiscalPeriod is
        // initialised with the year first.
        report = CreateReport(index, m_database, m_a4, m_period, m_year, locationID(),
            cboLocation->displayText(), itemTypeID(), cboItemType->displayText(), last.period,
            last.year);
        report->open();
        // Comes after open(), so if that throws, the dialog stays on the options for another try.
        btnBackClick();
    }
    // The preview takes over the report; the pointer here is empty afterwards.
    m_lastPreview = TfrmPreview::Preview(std::move(report));
}

// Uses the same selectionOf as CreateReport, so the chart and the report start from one selection
// for the same options. An index outside the list gives an empty selection.
pantrio::ReportSelection TfrmInvReports::entrySelection(int index) const
{
    const auto& list = pantrio::InvReports::entries();
    if (index < 0 || index >= list.size())
        return {};
    return pantrio::InvReports::selectionOf(list.at(index), locationID(), itemTypeID());
}

void TfrmInvReports::btnChartClick()
{
    const int index = selectedReport();
    // Repeats the condition under which showStep makes the button visible, so a call from
    // elsewhere does nothing on the first step. The period boxes aren't checked, as the chart is
    // given no period.
    if (!pantrio::InvReports::offersValueChart(index) || !isOnOptions())
        return;
    cboLocation->closeUpAccepting();
    cboItemType->closeUpAccepting();
    const pantrio::ReportSelection selection = entrySelection(index);
    const QString caption = pantrio::SelectionCaption(
        selection, cboLocation->displayText(), cboItemType->displayText());
    ChartForm* chart = pantrio::ShowValueChart(m_database, selection, caption);
    chart->setQuickReportA4(m_a4);
    m_lastChart = chart;
}

namespace pantrio {

// Registers a factory, not a form. The lambda holds pointers to the data module and the lookups,
// so both must live as long as the application can open the form.
void registerReportForms(
    ui::Application& app, TDataModulePantrio& dataModule, TdmLookUpsInv& lookups)
{
    // The factory dereferences this pointer later, so a missing database shows up here, in debug
    // builds, and not at the first opening.
    Q_ASSERT(dataModule.Brovane);
    TDataModulePantrio* dm = &dataModule;
    TdmLookUpsInv* lk = &lookups;
    app.registerForm(QStringLiteral("frmInvReports"), [dm, lk](ui::Application& owner) -> QWidget* {
        // The members are read when the form is created, so it gets the paper setting and company
        // table of that moment. The owner becomes the Qt parent and deletes the form with itself.
        return new TfrmInvReports(*dm->Brovane, *lk, dm->tblCompany, dm->QuickReportA4, &owner);
    });
}

} // namespace pantrio
