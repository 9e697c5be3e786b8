/*
 * Keeps a number box and a lookup list on the same row in both directions. A key released in the
 * box runs search(), which sets the list from the text; a choice in the list writes its number
 * back to the box. Leaving the box queues exitNumber(), which runs under ui::guarded, whereas
 * requireMatch() lets its ui::UserError through to the caller.
 */
#include "pantrio/browse/NumberLookupPair.h"

#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace pantrio {

NumberLookupPair::NumberLookupPair(
    QWidget* dialog, QLineEdit* number, ui::LookupCombo* list, db::Table& lookup, Setup setup)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_number(number)
    , m_list(list)
    , m_lookup(lookup)
    , m_setup(std::move(setup))
{
    m_number->installEventFilter(this);
    connect(m_list, &ui::LookupCombo::keyEdited, this, [this](const QVariant& key) {
        if (key.isNull())
            m_number->clear();
        else
            m_number->setText(m_list->chosenValue(m_setup.numberField).toString());
    });
}

bool NumberLookupPair::search()
{
    const QString text = m_number->text();
    // An empty box gives a null key without a lookup, so search() returns false for it too;
    // exitNumber() and requireMatch() test for empty text themselves.
    const QVariant key = text.isEmpty()
        ? QVariant()
        : m_lookup.lookup({ m_setup.numberField }, { text }, m_setup.keyField);
    m_list->setKey(key);
    return !key.isNull();
}

void NumberLookupPair::refuse(const QString& text)
{
    m_list->clearKey();
    throw ui::UserError(tr("%1%2' not found").arg(m_setup.notFoundPrefix, text), m_number);
}

void NumberLookupPair::exitNumber()
{
    ui::guarded(m_dialog, [this] {
        const QString text = m_number->text();
        if (text.isEmpty() || search())
            return;
        refuse(text);
    });
}

void NumberLookupPair::requireMatch()
{
    m_list->closeUpAccepting();
    const QString text = m_number->text();
    // A list that already has a key is taken to match, so the lookup runs only for text that has
    // not reached the list.
    if (!text.isEmpty() && m_list->key().isNull() && !search())
        refuse(text);
}

bool NumberLookupPair::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_number)
        return false;
    // By the release, the text already contains the key that was pressed.
    if (event->type() == QEvent::KeyRelease) {
        ui::guarded(m_dialog, [this] { search(); });
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already moved the focus when it sends FocusOut, so this is the widget that gains
        // it.
        const bool toButtons = m_buttons.contains(QApplication::focusWidget());
        // Other reasons, such as switching to another window, do not count as leaving. The step is
        // queued so that its message and focus change come after the current focus change is
        // finished.
        if (!toButtons
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_dialog->isVisible()) // not when the dialog closed meanwhile
                        exitNumber();
                },
                Qt::QueuedConnection);
    }
    return false;
}

} // namespace pantrio
