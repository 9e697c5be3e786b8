/*
 * Turns a lookup key and a Yes, No or All choice into a filter expression and puts it on a target
 * screen. On OK the dialog passes its inputs through buildFilter() and hands the result to
 * applyFilter(). Each time it is shown it remembers its inputs, and reject() puts them back, so a
 * cancelled change does not turn up at the next opening.
 */
#include "pantrio/browse/FilterForm.h"

#include "pantrio/browse/BrowseTargets.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pantrio {

// A key below 1 means that no row is chosen; together with All there is nothing to filter. With
// keyField "ItemID", key 12 and a yesExpression of "(Qty > 0)", Yes gives "(ItemID = 12) AND (Qty
// > 0)" and All gives "(ItemID = 12)". The yes and no expressions are joined as they stand, so one
// containing OR needs its own parentheses.
FilterResult buildFilter(const QString& keyField, int key, FilterChoice choice,
    const QString& yesExpression, const QString& noExpression)
{
    FilterResult result;
    if (key < 1 && choice == FilterChoice::All)
        return result;
    result.filterOn = true;
    if (key >= 1)
        result.expression = QLatin1Char('(') + keyField + QStringLiteral(" = ")
            + QString::number(key) + QLatin1Char(')');
    if (choice != FilterChoice::All) {
        if (!result.expression.isEmpty())
            result.expression += QStringLiteral(" AND ");
        result.expression += choice == FilterChoice::Yes ? yesExpression : noExpression;
    }
    return result;
}

void applyFilter(FilterTarget& target, const FilterResult& result)
{
    if (!result.filterOn) {
        target.setFilterMark(false);
        target.setFiltered(false);
    } else {
        target.setFilterMark(true);
        // The expression is set before the filter is switched on, so the target does not filter by
        // its previous one.
        target.setFilterExpression(result.expression);
        target.setFiltered(true);
    }
    // Runs last because the show step reads the rows and sets the caption, which depend on the
    // filter and the mark.
    target.runShowStep();
}

} // namespace pantrio

FilterForm::FilterForm(const Setup& setup, db::Table& lookup, QWidget* owner)
    : QDialog(owner ? owner : ui::Application::instance())
    , m_setup(setup)
{
    TdmLookUpsInv::openIfClosed(lookup);
    setWindowTitle(setup.caption);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_cboLookup = new ui::LookupCombo(this);
    m_cboLookup->setObjectName(QStringLiteral("cboLookup"));
    m_cboLookup->setLookup(lookup, setup.keyField, setup.displayField);
    form->addRow(setup.lookupLabel, m_cboLookup);
    layout->addLayout(form);

    auto* group = new QGroupBox(setup.groupTitle, this);
    auto* groupLayout = new QHBoxLayout(group);
    m_rbYes = new QRadioButton(tr("Yes"), group);
    m_rbNo = new QRadioButton(tr("No"), group);
    m_rbAll = new QRadioButton(tr("All"), group);
    groupLayout->addWidget(m_rbYes);
    groupLayout->addWidget(m_rbNo);
    groupLayout->addWidget(m_rbAll);
    auto* buttons = new QButtonGroup(group);
    buttons->addButton(m_rbYes);
    buttons->addButton(m_rbNo);
    buttons->addButton(m_rbAll);
    m_rbAll->setChecked(true);
    layout->addWidget(group);

    const ui::DialogButtons okCancel = ui::addOkCancel(layout, this);
    m_btnOK = okCancel.ok;
    m_btnCancel = okCancel.cancel;
    m_btnReset = new QPushButton(tr("&Reset"), this);
    // Keeps Enter from triggering Reset through the dialog's automatic default button.
    m_btnReset->setAutoDefault(false);
    okCancel.row->addWidget(m_btnReset);

    connect(m_btnOK, &QPushButton::clicked, this, &FilterForm::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &FilterForm::btnCancelClick);
    connect(m_btnReset, &QPushButton::clicked, this, &FilterForm::btnResetClick);
}

FilterForm::~FilterForm() = default;

int FilterForm::key() const { return m_cboLookup->keyAsInteger(); }

// Zero and negative keys become a null value, matching buildFilter(), which treats them as no
// choice.
void FilterForm::setKey(int key) { m_cboLookup->setKey(key > 0 ? QVariant(key) : QVariant()); }

pantrio::FilterChoice FilterForm::choice() const
{
    if (m_rbYes->isChecked())
        return pantrio::FilterChoice::Yes;
    if (m_rbNo->isChecked())
        return pantrio::FilterChoice::No;
    return pantrio::FilterChoice::All;
}

void FilterForm::setChoice(pantrio::FilterChoice choice)
{
    switch (choice) {
    case pantrio::FilterChoice::Yes:
        m_rbYes->setChecked(true);
        break;
    case pantrio::FilterChoice::No:
        m_rbNo->setChecked(true);
        break;
    case pantrio::FilterChoice::All:
        m_rbAll->setChecked(true);
        break;
    }
}

void FilterForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimized dialog must not replace the snapshot with half-made changes.
    if (event->spontaneous())
        return;
    m_snapshotKey = key();
    m_snapshotYes = m_rbYes->isChecked();
    m_snapshotNo = m_rbNo->isChecked();
}

void FilterForm::btnOKClick()
{
    ui::guarded(this, [this] {
        // Comes before key() is read, so the filter uses the key left after the list has closed.
        // accept() is last: if applying the filter throws, the dialog stays open.
        m_cboLookup->closeUpAccepting();
        const pantrio::FilterResult result = pantrio::buildFilter(
            m_setup.keyField, key(), choice(), m_setup.yesExpression, m_setup.noExpression);
        if (m_target)
            pantrio::applyFilter(*m_target, result);
        m_cboLookup->setFocus();
        accept();
    });
}

void FilterForm::btnCancelClick() { reject(); }

// Escape and the close box end here too, so they restore the inputs just as Cancel does. When
// neither Yes nor No was remembered, the choice was All.
void FilterForm::reject()
{
    setKey(m_snapshotKey);
    if (m_snapshotYes)
        m_rbYes->setChecked(true);
    else if (m_snapshotNo)
        m_rbNo->setChecked(true);
    else
        m_rbAll->setChecked(true);
    m_cboLookup->setFocus();
    QDialog::reject();
}

// Changes only the inputs; the target keeps its filter until OK, and Cancel still brings the
// remembered values back.
void FilterForm::btnResetClick()
{
    m_cboLookup->clearKey();
    m_rbAll->setChecked(true);
    if (isVisible())
        m_cboLookup->setFocus();
}
