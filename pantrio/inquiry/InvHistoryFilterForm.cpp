/*
 * Collects the choices that narrow the movement history and returns them as one value, adding
 * type, year and period to what the base dialog offers. Year and period are each a number box with
 * an "All" tick beside it. choices() reads the tick, while the box's own flag decides how the box
 * looks and reacts, so the two have to change together. A mouse click reaches the handlers through
 * clicked(), which setChecked() does not emit; code that sets a tick must therefore call the
 * handler or setAll() itself.
 */
#include "pantrio/inquiry/InvHistoryFilterForm.h"

#include "pantrio/browse/ScreenParts.h"
#include "pantrio/data/Tables.h"
#include "pantrio/shell/Components.h"
#include "platform/db/Table.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

/** The year shown when the organisation has no current fiscal year. */
constexpr int YearWithoutFiscalYear = 1997;

} // namespace

// ---------------------------------------------------------------- the "All" number box

void AllSpinBox::setAll(bool all)
{
    // The flag changes first because textFromValue() reads it. The number survives underneath: a
    // box at 1997 shows "<All>" after setAll(true) and 1997 again after setAll(false).
    m_all = all;
    // The lock goes on the inner line edit, not on the box, so typing stops while the up/down
    // buttons still reach stepBy().
    lineEdit()->setReadOnly(all);
    lineEdit()->setText(textFromValue(value()));
}

void AllSpinBox::stepBy(int steps)
{
    // The number is not stepped; the dialog answers the signal by clearing the tick and filling in
    // a start value. The first press on a period of "<All>" therefore gives 1, not 2.
    if (m_all) {
        emit stepWhileAll();
        return;
    }
    QSpinBox::stepBy(steps);
}

QString AllSpinBox::textFromValue(int value) const
{
    return m_all ? tr("<All>") : QSpinBox::textFromValue(value);
}

int AllSpinBox::valueFromText(const QString& text) const
{
    // "<All>" holds no number to parse, so the current one is returned and stays intact.
    return m_all ? value() : QSpinBox::valueFromText(text);
}

QValidator::State AllSpinBox::validate(QString& text, int& pos) const
{
    // The inherited check expects a number and would refuse the text "<All>".
    return m_all ? QValidator::Acceptable : QSpinBox::validate(text, pos);
}

QAbstractSpinBox::StepEnabled AllSpinBox::stepEnabled() const
{
    // Both buttons stay enabled at the ends of the range too. With a hidden period of 1, the
    // inherited answer would disable "down", and that button could not clear "All".
    return m_all ? (StepUpEnabled | StepDownEnabled) : QSpinBox::stepEnabled();
}

// ---------------------------------------------------------------- the dialog

TfrmInvHistoryFilter::TfrmInvHistoryFilter(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner)
    : InquiryFilterForm(tr("Inventory History Filter"), lookups, owner)
    , m_db(db)
{
    setObjectName(pantrio::Components::InvHistoryFilter);

    m_cboTransType = new QComboBox(this);
    m_cboTransType->setObjectName(QStringLiteral("cboTransType"));
    // The item data carries the type's code, so transType() and setTransType() do not depend on
    // the order or wording of the entries.
    m_cboTransType->addItem(tr("Adjustments"), int(pantrio::TransType::Adjust));
    m_cboTransType->addItem(tr("Usage"), int(pantrio::TransType::Usage));
    m_cboTransType->addItem(tr("PO Receipts"), int(pantrio::TransType::POReceipt));
    m_cboTransType->setCurrentIndex(-1);
    m_cboTransType->installEventFilter(this);
    pantrio::addFieldRow(form(), tr("&Transaction Type:"), m_cboTransType);

    m_spinYear = new AllSpinBox(this);
    m_spinYear->setObjectName(QStringLiteral("spinYear"));
    m_spinYear->setRange(0, 2050);
    m_chkAllYears = new QCheckBox(tr("All"), this);
    m_chkAllYears->setObjectName(QStringLiteral("chkAllYears"));
    pantrio::addFieldRow(form(), tr("&Year:"), m_spinYear, { m_chkAllYears });

    m_spinPeriod = new AllSpinBox(this);
    m_spinPeriod->setObjectName(QStringLiteral("spinPeriod"));
    m_spinPeriod->setRange(1, 12);
    m_chkAllPeriods = new QCheckBox(tr("All"), this);
    m_chkAllPeriods->setObjectName(QStringLiteral("chkAllPeriods"));
    pantrio::addFieldRow(form(), tr("&Period:"), m_spinPeriod, { m_chkAllPeriods });

    connect(m_chkAllYears, &QCheckBox::clicked, this, &TfrmInvHistoryFilter::chkAllYearsClick);
    connect(m_chkAllPeriods, &QCheckBox::clicked, this, &TfrmInvHistoryFilter::chkAllPeriodsClick);
    // setChecked() emits no clicked(), so the handler is called directly to fill in the year and
    // end the box's "<All>" state.
    connect(m_spinYear, &AllSpinBox::stepWhileAll, this, [this] {
        m_chkAllYears->setChecked(false);
        chkAllYearsClick();
    });
    connect(m_spinPeriod, &AllSpinBox::stepWhileAll, this, [this] {
        m_chkAllPeriods->setChecked(false);
        chkAllPeriodsClick();
    });
    // Both calls use the widgets, so they come last. The snapshot makes this starting state the
    // one to go back to until another is taken.
    resetChoices();
    takeSnapshot();
}

// Reads the first Company row through a cursor that lives for this call. An empty table counts as
// 0, and a year below 1 is replaced by the fallback; 2024 comes back unchanged.
int TfrmInvHistoryFilter::fiscalYear() const
{
    db::Table company(m_db, QStringLiteral("Company"));
    company.setReadOnly(true);
    company.open();
    company.first();
    const int year = company.isEmpty() ? 0 : company.asInteger(QStringLiteral("FiscalYear"));
    return year >= 1 ? year : YearWithoutFiscalYear;
}

void TfrmInvHistoryFilter::chkAllYearsClick()
{
    ui::guarded(this, [this] {
        // The year is read and set while the box still shows "<All>"; setAll() then brings it into
        // view. Setting the tick leaves the number alone and hides it.
        if (!m_chkAllYears->isChecked())
            m_spinYear->setValue(fiscalYear());
        m_spinYear->setAll(m_chkAllYears->isChecked());
    });
}

void TfrmInvHistoryFilter::chkAllPeriodsClick()
{
    if (!m_chkAllPeriods->isChecked())
        m_spinPeriod->setValue(1);
    m_spinPeriod->setAll(m_chkAllPeriods->isChecked());
}

int TfrmInvHistoryFilter::transType() const
{
    return m_cboTransType->currentIndex() < 0 ? 0 : m_cboTransType->currentData().toInt();
}

// findData() gives -1 for a code not in the list, so 0 clears the choice, matching the 0 that
// transType() returns for none.
void TfrmInvHistoryFilter::setTransType(int transType)
{
    m_cboTransType->setCurrentIndex(m_cboTransType->findData(transType));
}

// Year and period are filled in when their tick is off; otherwise they keep what the base class
// returned. Year 2024 with all periods sets `year` and leaves `period` alone.
pantrio::InquiryFilterChoices TfrmInvHistoryFilter::choices() const
{
    pantrio::InquiryFilterChoices c = InquiryFilterForm::choices();
    c.transType = transType();
    if (!m_chkAllYears->isChecked())
        c.year = m_spinYear->value();
    if (!m_chkAllPeriods->isChecked())
        c.period = m_spinPeriod->value();
    return c;
}

// The list has no blank entry, so Delete is the user's way back to "no type". Returning true keeps
// the key from the combo box itself.
bool TfrmInvHistoryFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cboTransType && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_cboTransType->setCurrentIndex(-1);
        return true;
    }
    return InquiryFilterForm::eventFilter(watched, event);
}

// The hidden numbers are not reset, because clearing a tick fills in a fresh one.
void TfrmInvHistoryFilter::resetChoices()
{
    m_cboTransType->setCurrentIndex(-1);
    m_chkAllYears->setChecked(true);
    m_spinYear->setAll(true);
    m_chkAllPeriods->setChecked(true);
    m_spinPeriod->setAll(true);
}

void TfrmInvHistoryFilter::takeSnapshot()
{
    m_snapshot = { m_cboTransType->currentIndex(), m_chkAllYears->isChecked(),
        m_chkAllPeriods->isChecked(), m_spinYear->value(), m_spinPeriod->value() };
}

void TfrmInvHistoryFilter::restoreSnapshot()
{
    m_cboTransType->setCurrentIndex(m_snapshot.typeIndex);
    // Setting the ticks from code does not run the click handlers, so a restored year is not
    // overwritten by the fiscal year, nor a restored period by 1.
    m_spinYear->setValue(m_snapshot.year);
    m_chkAllYears->setChecked(m_snapshot.allYears);
    m_spinYear->setAll(m_snapshot.allYears);
    m_spinPeriod->setValue(m_snapshot.period);
    m_chkAllPeriods->setChecked(m_snapshot.allPeriods);
    m_spinPeriod->setAll(m_snapshot.allPeriods);
}
