/*
 * Builds the modal find dialog and, on OK, moves the calling list to the chosen row. A
 * NumberLookupPair ties the number box to the lookup list, so OK reads only the list's key. The
 * caller is known by name alone: setCallerName() has to come before the dialog is shown, and the
 * widget is looked up when OK is pressed. Accepting and rejecting both end in done(), which
 * empties the fields.
 */
#include "pantrio/browse/FindForm.h"

#include "pantrio/browse/BrowseTargets.h"
#include "pantrio/browse/NumberLookupPair.h"
#include "pantrio/data/LookUpsDataInv.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindForm::FindForm(const Setup& setup, db::Table& lookup, QWidget* owner)
    : QDialog(owner ? owner : ui::Application::instance())
    , m_setup(setup)
{
    TdmLookUpsInv::openIfClosed(lookup);
    setWindowTitle(setup.caption);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_editNumber = new QLineEdit(this);
    m_editNumber->setObjectName(QStringLiteral("editNumber"));
    form->addRow(setup.numberLabel, m_editNumber);
    m_cboLookup = new ui::LookupCombo(this);
    m_cboLookup->setObjectName(QStringLiteral("cboLookup"));
    m_cboLookup->setLookup(lookup, setup.keyField, setup.displayField);
    m_cboLookup->setMinimumContentsLength(30);
    form->addRow(setup.lookupLabel, m_cboLookup);
    layout->addLayout(form);

    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;

    connect(m_btnOK, &QPushButton::clicked, this, &FindForm::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pair = new pantrio::NumberLookupPair(this, m_editNumber, m_cboLookup, lookup,
        { setup.numberField, setup.keyField, setup.notFoundPrefix });
    m_pair->setButtons({ m_btnOK, m_btnCancel });
}

FindForm::~FindForm() = default;

void FindForm::editNumberExit() { m_pair->exitNumber(); }

void FindForm::btnOKClick()
{
    ui::guarded(this, [this] {
        m_pair->requireMatch();
        const QVariant key = m_cboLookup->key();
        // Without a key there is nothing to locate: the dialog closes and the caller's row stays
        // where it is.
        if (key.isNull()) {
            accept();
            return;
        }
        auto* app = ui::Application::instance();
        // Null when no widget has that name or when it is not a FindTarget; both end in the same
        // message as a key that is not located.
        auto* target
            = app ? dynamic_cast<pantrio::FindTarget*>(app->findFormWidget(m_callerName)) : nullptr;
        if (!target || !target->locateKey(m_setup.keyField, key))
            throw ui::UserError(tr("'%1' not found").arg(m_cboLookup->displayText()));
        accept();
    });
}

void FindForm::done(int result)
{
    // btnOKClick() has finished with the key by now, since accept() is its last step.
    m_cboLookup->clearKey();
    m_editNumber->clear();
    m_editNumber->setFocus();
    QDialog::done(result);
}
