/*
 * Keeps widgets in step with the fields of a dataset's current row. Dataset signals lead to
 * display(), which has the subclass fill its control through showValue(). A user's change goes
 * through userChanged(), which puts the dataset into edit and marks the change pending, until
 * write() hands it to writeValue(). Flags for displaying, beginning and writing stop one direction
 * from setting off the other. Links are registered under their dataset, which is how
 * updateRecord() and the searches by field name reach them. The subclass constructors end with
 * display(), as the base constructor cannot call its pure virtual methods.
 */
#include "platform/ui/DataLinks.h"

#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/EngineError.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ui {

namespace {

    /** The largest amount a currency field holds, in whole units (a little under 2^63 / 10^4,
     *  kept below it so that rounding to ten-thousandths cannot overflow). */
    constexpr double MaxCurrencyValue
        = double(std::numeric_limits<std::int64_t>::max() / db::Currency::Scale) * 0.999;

    // Keyed by the dataset's address; each list keeps the order in which its links were
    // constructed, so a search by field name returns the oldest match.
    QHash<const db::Dataset*, QList<FieldLink*>>& registry()
    {
        static QHash<const db::Dataset*, QList<FieldLink*>> r;
        return r;
    }

    double numberOf(const db::Field& f)
    {
        return f.type() == db::FieldType::Currency ? f.asCurrency().toDouble() : f.asFloat();
    }

} // namespace

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(
    QObject* owner, QWidget* control, db::Dataset& dataset, const QString& fieldName)
    : QObject(owner)
    , m_dataset(&dataset)
    , m_fieldName(fieldName)
    , m_control(control)
{
    registry()[&dataset].append(this);
    connect(&dataset, &db::Dataset::currentRowChanged, this, &FieldLink::onRowChanged);
    connect(&dataset, &db::Dataset::rowsReset, this, &FieldLink::onRowChanged);
    connect(&dataset, &db::Dataset::stateChanged, this, &FieldLink::onRowChanged);
    connect(&dataset, &db::Dataset::fieldChanged, this, &FieldLink::onFieldChanged);
    // Qt clears a QPointer before it emits destroyed, so the address is captured beforehand.
    // Removing the entry keeps a later dataset at the same address from inheriting these links.
    connect(&dataset, &QObject::destroyed, this, [this, key = &dataset] {
        registry().remove(key);
        m_dataset = nullptr;
    });
}

FieldLink::~FieldLink()
{
    // Each list is searched because m_dataset may already be null here. A link sits in one list
    // only, and erase() invalidates the iterator, so the loop must stop at the match.
    for (auto it = registry().begin(); it != registry().end(); ++it) {
        if (it->removeAll(this) > 0) {
            if (it->isEmpty())
                registry().erase(it);
            break;
        }
    }
}

db::Field* FieldLink::field() const
{
    if (!m_dataset || !m_dataset->isActive())
        return nullptr;
    return m_dataset->findField(m_fieldName);
}

bool FieldLink::isReadOnly() const
{
    // A lock on the link, the field or the dataset is enough by itself, so setReadOnly(false) does
    // not unlock the control of a read-only field.
    const db::Field* f = field();
    return m_readOnly || (f && f->isReadOnly()) || (m_dataset && m_dataset->isReadOnly());
}

void FieldLink::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly(isReadOnly());
}

void FieldLink::display()
{
    m_modified = false;
    m_displaying = true;
    const db::Field* f = field();
    // An empty dataset still has a row to show while one is being inserted. m_dataset needs no
    // null test here, as a field was found through it.
    const bool hasRow = f && !(m_dataset->isEmpty() && !m_dataset->isEditing());
    showValue(hasRow ? f : nullptr);
    m_displaying = false;
    applyReadOnly(isReadOnly());
}

void FieldLink::onRowChanged()
{
    // During edit() the control already holds the user's first change, and showing the stored
    // value then would erase it. The same goes for signals that arrive during write().
    if (m_beginning || m_writing)
        return;
    display();
}

void FieldLink::onFieldChanged(db::Field* f)
{
    if (m_beginning || m_writing)
        return;
    if (!f || f->name().compare(m_fieldName, Qt::CaseInsensitive) == 0)
        display();
}

// Turns a user's change into a pending one. Callers test isModified() afterwards: it is false
// after a refusal, since display() has then put the stored value back.
void FieldLink::userChanged()
{
    if (m_displaying || !m_dataset || !m_dataset->isActive())
        return;
    if (isReadOnly()) {
        display();
        return;
    }
    if (!m_dataset->isEditing()) {
        m_beginning = true;
        try {
            m_dataset->edit();
        } catch (...) {
            m_beginning = false;
            showException(m_control ? m_control->window() : nullptr, std::current_exception());
            display();
            return;
        }
        m_beginning = false;
    }
    m_modified = true;
}

// A refused value leaves m_modified set, so the control keeps its text and the next write tries it
// again.
void FieldLink::write()
{
    if (!m_modified)
        return;
    db::Field* f = field();
    // The edit has ended by other means, so no row buffer can take the value and the change is
    // dropped without an error.
    if (!f || !m_dataset->isEditing()) {
        m_modified = false;
        return;
    }
    m_writing = true;
    try {
        writeValue(*f);
    } catch (const UserError& e) {
        m_writing = false;
        throw UserError(e.message(), e.focus() ? e.focus() : m_control.data());
    } catch (const db::EngineError& e) {
        m_writing = false;
        throw UserError(e.message(), m_control);
    }
    m_writing = false;
    m_modified = false;
}

// The control is not redisplayed after a failure, so half-typed text stays for the user to
// correct.
void FieldLink::commit()
{
    guarded(m_control ? m_control->window() : nullptr, [this] { write(); });
}

void FieldLink::commitOrRevert()
{
    // A choice has no half-typed text to correct: when it is refused, the stored one shows.
    if (!guarded(m_control ? m_control->window() : nullptr, [this] { write(); }))
        display();
}

// The first refused value throws out of the loop: the links after it stay pending, and the
// exception reaches the caller before it can post. The loop runs over a copy of the list, so a
// link registered meanwhile does not disturb it.
void FieldLink::updateRecord(db::Dataset& dataset)
{
    const QList<FieldLink*> links = registry().value(&dataset);
    for (FieldLink* link : links)
        link->write();
}

bool FieldLink::hasPendingChanges(const db::Dataset& dataset)
{
    const QList<FieldLink*> links = registry().value(&dataset);
    for (const FieldLink* link : links)
        if (link->isModified())
            return true;
    return false;
}

FieldLink* FieldLink::linkFor(const db::Dataset* dataset, const QString& fieldName)
{
    const QList<FieldLink*> links = registry().value(dataset);
    for (FieldLink* link : links)
        if (link->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return link;
    return nullptr;
}

QWidget* FieldLink::controlFor(const db::Dataset* dataset, const QString& fieldName)
{
    FieldLink* link = linkFor(dataset, fieldName);
    return link ? link->control() : nullptr;
}

// ---------------------------------------------------------------- LineEditLink

LineEditLink::LineEditLink(QLineEdit* edit, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(edit, edit, dataset, fieldName)
    , m_edit(edit)
{
    // textEdited comes from typing only, so setText() here and in showValue() does not call this
    // again.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_upper && text != text.toUpper()) {
            // Typing b between A and C gives AbC with the cursor at 2. setText() would leave it at
            // 3, after the C, so the position is put back.
            const int pos = m_edit->cursorPosition();
            m_edit->setText(text.toUpper());
            m_edit->setCursorPosition(pos);
        }
        userChanged();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (isModified())
            commit();
    });
    edit->installEventFilter(this);
    display();
}

void LineEditLink::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    // display() would throw away text the user is still typing; the new format is used from the
    // next display on.
    if (!isModified())
        display();
}

void LineEditLink::setEditFormat(const QString& format)
{
    m_editFormat = format;
    if (!isModified())
        display();
}

bool LineEditLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        && !isModified() && m_displayFormat != m_editFormat) {
        // Show the edit picture while focused; after leaving, editingFinished wrote first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Tested again because the user may have typed between the focus event and this
                // queued call.
                if (!isModified())
                    display();
            },
            Qt::QueuedConnection);
    }
    return false;
}

void LineEditLink::showValue(const db::Field* f)
{
    // The limit goes in before the text, because QLineEdit cuts text to the limit in force. A
    // string field of size 20 takes 20 characters; other types, or a size of 0, get QLineEdit's
    // default of 32767.
    if (f)
        m_edit->setMaxLength(
            f->type() == db::FieldType::String && f->size() > 0 ? f->size() : 32767);
    if (!f || f->isNull()) {
        m_edit->setText(QString());
        return;
    }
    if (db::isNumericType(f->type())) {
        const QString fmt = m_edit->hasFocus() ? m_editFormat : m_displayFormat;
        const bool integral
            = f->type() != db::FieldType::Float && f->type() != db::FieldType::Currency;
        // Without a format, a whole number is printed straight from its 64-bit value and does not
        // pass through a double.
        m_edit->setText(fmt.isEmpty() ? (integral ? QString::number(f->asLargeInt())
                                                  : formatNumber(numberOf(*f), QString()))
                                      : formatNumber(numberOf(*f), fmt));
    } else if (f->type() == db::FieldType::Date) {
        // The same ISO form that writeValue() parses, such as 2024-03-05, whatever formats are
        // set.
        m_edit->setText(f->asDate().toString(Qt::ISODate));
    } else {
        m_edit->setText(f->asString());
    }
}

void LineEditLink::writeValue(db::Field& f)
{
    const QString text = m_edit->text();
    if (db::isNumericType(f.type())) {
        if (text.trimmed().isEmpty()) {
            f.clear();
            return;
        }
        double v = 0;
        const bool integral
            = f.type() != db::FieldType::Float && f.type() != db::FieldType::Currency;
        // The field's own range bounds what it takes: an integer field holds 32 bits, a
        // currency field a 64-bit count of ten-thousandths.
        const double limit = integral
            ? double(std::numeric_limits<int>::max())
            : (f.type() == db::FieldType::Currency ? MaxCurrencyValue
                                                   : std::numeric_limits<double>::max());
        // Parsing comes first, since v means nothing until it succeeds. In an integer field 12.5
        // fails because trunc gives 12, and 3000000000 fails because it is above 2147483647. The
        // range test must precede int(v), which is undefined for a double that does not fit.
        if (!parseNumber(text, &v) || (integral && v != std::trunc(v)) || std::fabs(v) > limit)
            throw UserError((integral ? tr("'%1' is not a valid integer value")
                                      : tr("'%1' is not a valid floating point value"))
                                .arg(text),
                m_edit);
        if (f.type() == db::FieldType::Currency)
            f.setAsCurrency(db::Currency::fromDouble(v));
        else if (integral)
            f.setAsInteger(int(v));
        else
            f.setAsFloat(v);
    } else if (f.type() == db::FieldType::Date) {
        if (text.trimmed().isEmpty()) {
            f.clear();
            return;
        }
        const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (!d.isValid())
            throw UserError(tr("'%1' is not a valid date").arg(text), m_edit);
        f.setAsDate(d);
    } else if (text.isEmpty()) {
        // Text is not trimmed here: an empty box stores null, while a single space is stored as
        // typed.
        f.clear();
    } else {
        f.setAsString(text);
    }
}

void LineEditLink::applyReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

// ---------------------------------------------------------------- CheckBoxLink

CheckBoxLink::CheckBoxLink(QCheckBox* box, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(box, box, dataset, fieldName)
    , m_box(box)
{
    connect(box, &QAbstractButton::clicked, this, [this] {
        userChanged();
        if (isModified())
            commitOrRevert();
    });
    display();
}

void CheckBoxLink::showValue(const db::Field* f) { m_box->setChecked(f && f->asBoolean()); }

void CheckBoxLink::writeValue(db::Field& f) { f.setAsBoolean(m_box->isChecked()); }

void CheckBoxLink::applyReadOnly(bool readOnly)
{
    // The box keeps its normal look instead of being greyed: the mouse passes through it and,
    // without focus, the keyboard does not reach it.
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    m_box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

// ---------------------------------------------------------------- ButtonGroupLink

namespace {
    // A group is no widget, so its first button is used to take the focus and to find the window.
    // The buttons must be in the group before the link is made; otherwise control() is null.
    QWidget* firstButton(QButtonGroup* g)
    {
        const auto buttons = g->buttons();
        return buttons.isEmpty() ? nullptr : buttons.first();
    }
} // namespace

ButtonGroupLink::ButtonGroupLink(
    QButtonGroup* group, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(group, firstButton(group), dataset, fieldName)
    , m_group(group)
{
    connect(group, &QButtonGroup::idClicked, this, [this](int) {
        userChanged();
        if (isModified())
            commitOrRevert();
    });
    display();
}

ButtonGroupLink::ButtonGroupLink(QButtonGroup* group, db::Dataset& dataset,
    const QString& fieldName, const QHash<int, QString>& codes)
    : ButtonGroupLink(group, dataset, fieldName)
{
    // The delegated constructor has already displayed without codes, so the value is shown again
    // now that they are set.
    m_codes = codes;
    display();
}

void ButtonGroupLink::showValue(const db::Field* f)
{
    QAbstractButton* b = nullptr;
    // With codes 0 for S and 1 for D, a field holding D gives key 1 and so button 1. An unknown
    // code gives -1, which is no button's id, and nothing is checked.
    if (f && !f->isNull())
        b = m_group->button(m_codes.isEmpty() ? f->asInteger() : m_codes.key(f->asString(), -1));
    if (b) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared and then put back as it was.
    const bool exclusive = m_group->exclusive();
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(exclusive);
}

void ButtonGroupLink::writeValue(db::Field& f)
{
    const int id = m_group->checkedId();
    // checkedId() is -1 when nothing is checked. In a group with codes, a button that has none
    // clears the field too.
    if (id == -1 || (!m_codes.isEmpty() && !m_codes.contains(id)))
        f.clear();
    else if (m_codes.isEmpty())
        f.setAsInteger(id);
    else
        f.setAsString(m_codes.value(id));
}

void ButtonGroupLink::applyReadOnly(bool readOnly)
{
    // Only the mouse is shut out. A button changed from the keyboard still reaches userChanged(),
    // which finds the link read-only and shows the stored value again.
    for (QAbstractButton* b : m_group->buttons())
        b->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
}

// ---------------------------------------------------------------- DateEditLink

DateEditLink::DateEditLink(QDateEdit* edit, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(edit, edit, dataset, fieldName)
    , m_edit(edit)
{
    edit->setMinimumDate(QDate(100, 1, 1));
    // A space, because in Qt an empty special text turns the feature off and the minimum date
    // itself would show.
    edit->setSpecialValueText(QStringLiteral(" "));
    connect(edit, &QDateEdit::dateChanged, this, [this] {
        // dateChanged follows setDate() as well, and showing a row must not start an edit.
        if (!isDisplaying())
            userChanged();
    });
    connect(edit, &QDateEdit::editingFinished, this, [this] {
        if (isModified())
            commit();
    });
    display();
}

void DateEditLink::showValue(const db::Field* f)
{
    const QDate d = f ? f->asDate() : QDate();
    // A missing date becomes 0100-01-01, which shows blank. writeValue() turns that date back into
    // null, so it cannot be stored as a real one.
    m_edit->setDate(d.isValid() ? d : m_edit->minimumDate());
}

void DateEditLink::writeValue(db::Field& f)
{
    const QDate d = m_edit->date();
    if (d == m_edit->minimumDate())
        f.clear();
    else
        f.setAsDate(d);
}

void DateEditLink::applyReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

// ---------------------------------------------------------------- SpinBoxLink

SpinBoxLink::SpinBoxLink(QSpinBox* spin, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(spin, spin, dataset, fieldName)
    , m_spin(spin)
{
    connect(spin, &QSpinBox::valueChanged, this, [this] {
        if (!isDisplaying())
            userChanged();
    });
    connect(spin, &QSpinBox::editingFinished, this, [this] {
        if (isModified())
            commit();
    });
    display();
}

// QSpinBox holds a value to its own range: with 0 to 99, a stored 150 shows as 99. The field
// itself changes only when the user's change is written.
void SpinBoxLink::showValue(const db::Field* f) { m_spin->setValue(f ? f->asInteger() : 0); }

void SpinBoxLink::writeValue(db::Field& f) { f.setAsInteger(m_spin->value()); }

void SpinBoxLink::applyReadOnly(bool readOnly) { m_spin->setReadOnly(readOnly); }

// ---------------------------------------------------------------- MemoLink

MemoLink::MemoLink(QPlainTextEdit* memo, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(memo, memo, dataset, fieldName)
    , m_memo(memo)
{
    connect(memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!isDisplaying())
            userChanged();
    });
    // QPlainTextEdit has no editingFinished signal, so leaving it is caught through its focus
    // event.
    memo->installEventFilter(this);
    display();
}

bool MemoLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_memo && event->type() == QEvent::FocusOut && isModified())
        commit();
    return false;
}

void MemoLink::showValue(const db::Field* f)
{
    m_memo->setPlainText(f ? f->asString() : QString());
}

void MemoLink::writeValue(db::Field& f)
{
    const QString text = m_memo->toPlainText();
    if (text.isEmpty())
        f.clear();
    else
        f.setAsString(text);
}

void MemoLink::applyReadOnly(bool readOnly) { m_memo->setReadOnly(readOnly); }

// ---------------------------------------------------------------- ComboBoxLink

ComboBoxLink::ComboBoxLink(QComboBox* combo, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(combo, combo, dataset, fieldName)
    , m_combo(combo)
{
    // activated comes with the user's choice, even of the entry already shown, and not with
    // setCurrentIndex().
    connect(combo, &QComboBox::activated, this, [this] {
        userChanged();
        if (isModified())
            commitOrRevert();
    });
    display();
}

QVariant ComboBoxLink::entryValue(int index) const
{
    const QVariant data = m_combo->itemData(index);
    return data.isValid() ? data : QVariant(m_combo->itemText(index));
}

void ComboBoxLink::showValue(const db::Field* f)
{
    int found = -1;
    if (f && !f->isNull()) {
        // Compared as text, so a field holding the number 3 matches item data 3 whether that is a
        // number or a string. Of duplicate entries the first is shown.
        const QString wanted = f->value().toString();
        for (int i = 0; i < m_combo->count() && found < 0; ++i)
            if (entryValue(i).toString() == wanted)
                found = i;
    }
    m_combo->setCurrentIndex(found);
}

void ComboBoxLink::writeValue(db::Field& f)
{
    const int i = m_combo->currentIndex();
    if (i < 0)
        f.clear();
    else
        f.setValue(entryValue(i));
}

// QComboBox has no read-only mode, so the whole list is disabled.
void ComboBoxLink::applyReadOnly(bool readOnly) { m_combo->setEnabled(!readOnly); }

// ---------------------------------------------------------------- LookupComboLink

LookupComboLink::LookupComboLink(LookupCombo* combo, db::Dataset& dataset, const QString& fieldName)
    : FieldLink(combo, combo, dataset, fieldName)
    , m_combo(combo)
{
    connect(combo, &LookupCombo::keyEdited, this, [this] {
        userChanged();
        if (isModified())
            commitOrRevert();
    });
    display();
}

void LookupComboLink::showValue(const db::Field* f)
{
    // No row and a null field both give a null key, and writeValue() turns a null key back into a
    // null field.
    m_combo->setKey(f && !f->isNull() ? f->value() : QVariant());
}

void LookupComboLink::writeValue(db::Field& f)
{
    const QVariant key = m_combo->key();
    if (key.isNull())
        f.clear();
    else
        f.setValue(key);
}

void LookupComboLink::applyReadOnly(bool readOnly) { m_combo->setEnabled(!readOnly); }

} // namespace ui
