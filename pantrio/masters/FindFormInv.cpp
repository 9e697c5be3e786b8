/*
 * Finds a record by typed number or by choice from a lookup combo, then positions the calling
 * screen on it. The two inputs are kept in step: typing runs searchNumber(), which sets the
 * combo's key, and a choice in the combo fills in the number. OK takes the combo's key, looks up
 * the screen named by m_callerName and asks it to locate that key. done() empties both inputs so
 * the dialog can be used again.
 */
#include "pantrio/masters/FindFormInv.h"

#include "pantrio/data/LookUpsDataInv.h"
#include "pantrio/masters/BrowseTargetsInv.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFindInv::TfrmFindInv(const Setup& setup, db::Table& lookup, QWidget* owner)
    : QDialog(owner ? owner : ui::Application::instance())
    , m_setup(setup)
    , m_lookup(lookup)
{
    TdmLookUpsInv::openIfClosed(lookup);
    setWindowTitle(setup.caption);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_editNumber = new QLineEdit(this);
    m_editNumber->setObjectName(QStringLiteral("editNumber"));
    m_editNumber->installEventFilter(this);
    form->addRow(setup.numberLabel, m_editNumber);
    m_cboLookup = new ui::LookupCombo(this);
    m_cboLookup->setObjectName(QStringLiteral("cboLookup"));
    m_cboLookup->setLookup(lookup, setup.keyField, setup.displayField);
    m_cboLookup->setMinimumContentsLength(30);
    form->addRow(setup.lookupLabel, m_cboLookup);
    layout->addLayout(form);

    auto* row = new QHBoxLayout;
    m_btnOK = new QPushButton(tr("OK"), this);
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(tr("Cancel"), this);
    m_btnCancel->setAutoDefault(false);
    row->addStretch(1);
    row->addWidget(m_btnOK);
    row->addWidget(m_btnCancel);
    layout->addLayout(row);

    connect(m_btnOK, &QPushButton::clicked, this, &TfrmFindInv::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // setText() and clear() cause no key release, so filling the number from here doesn't start
    // another search.
    connect(m_cboLookup, &ui::LookupCombo::keyEdited, this, [this](const QVariant& key) {
        if (key.isNull())
            m_editNumber->clear();
        else
            m_editNumber->setText(m_cboLookup->chosenValue(m_setup.numberField).toString());
    });
}

TfrmFindInv::~TfrmFindInv() = default;

bool TfrmFindInv::searchNumber()
{
    const QString text = m_editNumber->text();
    // Empty text skips the lookup and gives a null key, which also removes the combo's former
    // choice; the return value is then false, as for an unknown number.
    const QVariant key = text.isEmpty()
        ? QVariant()
        : m_lookup.lookup({ m_setup.numberField }, { text }, m_setup.keyField);
    m_cboLookup->setKey(key);
    return !key.isNull();
}

bool TfrmFindInv::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editNumber) {
        // On release the typed character is already in the box, so the search sees the full text.
        // Text pasted with the mouse doesn't come through here and is searched on leaving the box
        // or on OK.
        if (event->type() == QEvent::KeyRelease) {
            ui::guarded(this, [this] { searchNumber(); });
        } else if (event->type() == QEvent::FocusOut) {
            // The listed reasons are moves made within the dialog. Switching to another window has
            // a different reason and so raises no "not found" message.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Qt has already recorded the new focus widget when the old one gets FocusOut, so this
            // is where the focus is going.
            QWidget* next = QApplication::focusWidget();
            // Leaving for the buttons: OK runs the same step itself, Cancel needs none.
            const bool toButtons = next == m_btnOK || next == m_btnCancel;
            if (!toButtons
                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                    || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (isVisible()) // not when the dialog closed meanwhile
                            editNumberExit();
                    },
                    Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs queued, after the focus change has finished, so that an error message doesn't appear in the
// middle of it. An empty box is accepted silently.
void TfrmFindInv::editNumberExit()
{
    ui::guarded(this, [this] {
        const QString text = m_editNumber->text();
        if (text.isEmpty() || searchNumber())
            return;
        m_cboLookup->clearKey();
        throw ui::UserError(
            m_setup.notFoundPrefix + text + QLatin1Char('\'') + tr(" not found"), m_editNumber);
    });
}

void TfrmFindInv::btnOKClick()
{
    ui::guarded(this, [this] {
        // Comes first because an open drop-down may still hold a choice that the key read below
        // has to include.
        m_cboLookup->closeUpAccepting();
        if (!m_editNumber->text().isEmpty() && m_cboLookup->key().isNull()) {
            const QString text = m_editNumber->text();
            if (!searchNumber())
                throw ui::UserError(
                    m_setup.notFoundPrefix + text + QLatin1Char('\'') + tr(" not found"),
                    m_editNumber);
        }
        const QVariant key = m_cboLookup->key();
        // With nothing typed or chosen, OK just closes the dialog and the calling screen keeps its
        // position.
        if (key.isNull()) {
            accept();
            return;
        }
        auto* app = ui::Application::instance();
        // The cast gives null when the named screen is absent or is no FindTarget; both cases, and
        // a key the screen can't locate, end in the same message with the dialog still open.
        auto* target
            = app ? dynamic_cast<pantrio::FindTarget*>(app->findFormWidget(m_callerName)) : nullptr;
        if (!target || !target->locateKey(m_setup.keyField, key))
            throw ui::UserError(QLatin1Char('\'') + m_cboLookup->displayText() + QLatin1Char('\'')
                + tr(" not found"));
        accept();
    });
}

// accept() and reject() both end here, so OK must have read the key before it calls accept().
// Clearing the number also leaves a queued exit check with nothing to search for.
void TfrmFindInv::done(int result)
{
    m_cboLookup->clearKey();
    m_editNumber->clear();
    m_editNumber->setFocus();
    QDialog::done(result);
}
