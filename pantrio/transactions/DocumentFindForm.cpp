/*
 * Asks for a document number and moves the target's own table to the matching record, so the
 * result is the table's position, not a value handed back.
 */
#include "pantrio/transactions/DocumentFindForm.h"

#include "pantrio/browse/ListForm.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DocumentFindForm::DocumentFindForm(const Setup& setup, QWidget* owner)
    : QDialog(owner ? owner : ui::Application::instance())
    , m_setup(setup)
{
    setWindowTitle(setup.caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_editNumber = new QLineEdit(this);
    m_editNumber->setObjectName(QStringLiteral("editNumber"));
    form->addRow(setup.label, m_editNumber);
    layout->addLayout(form);
    const ui::DialogButtons buttons = ui::addOkCancel(layout, this);
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    connect(m_btnOK, &QPushButton::clicked, this, &DocumentFindForm::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

DocumentFindForm::~DocumentFindForm() = default;

void DocumentFindForm::btnOKClick()
{
    ui::guarded(this, [this] {
        const QString text = m_editNumber->text();
        // An empty box, or no target set, closes as accepted without searching.
        if (text.isEmpty() || !m_target) {
            accept();
            return;
        }
        // A miss throws before accept() is reached, so the dialog stays open with the text
        // selected for retyping.
        if (!m_target->table().locate(m_setup.numberField, text)) {
            m_editNumber->selectAll();
            throw ui::UserError(m_setup.notFound(text), m_editNumber);
        }
        accept();
    });
}

// QDialog's accept() and reject() both end here, so OK, Cancel and Escape alike empty the box and
// a reused dialog starts blank.
void DocumentFindForm::done(int result)
{
    m_editNumber->clear();
    m_editNumber->setFocus();
    QDialog::done(result);
}
