#include "pantrio/masters/CompanyLinks.h"

#include "pantrio/masters/CompanyRules.h"
#include "platform/db/Dataset.h"

#include <QEvent>
#include <QLineEdit>

TwoDigitYearLink::TwoDigitYearLink(
    QLineEdit* edit, db::Dataset& dataset, const QString& fieldName, const QString& invalidMessage)
    : FieldLink(edit, edit, dataset, fieldName)
    , m_edit(edit)
    , m_invalidMessage(invalidMessage)
{
    connect(edit, &QLineEdit::textEdited, this, [this] { userChanged(); });
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (isModified())
            commit();
    });
    edit->installEventFilter(this);
    display();
}

void TwoDigitYearLink::showValue(const db::Field* field)
{
    if (!field || field->isNull()) {
        m_edit->setText(QString());
        return;
    }
    const QString year = QString::number(field->asInteger());
    // While edited the box holds the third and fourth characters of the year.
    m_edit->setText(m_edit->hasFocus() ? year.mid(2, 2) : year);
}

void TwoDigitYearLink::writeValue(db::Field& field)
{
    const QVariant year = pantrio::CompanyRules::twoDigitYear(m_edit->text(), m_invalidMessage);
    if (year.isNull())
        field.clear();
    else
        field.setAsInteger(year.toInt());
}

void TwoDigitYearLink::applyReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

bool TwoDigitYearLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Shown again once the focus change is over: by then leaving has written the entry
        // (editingFinished), also when it wrote the year the field already held and so changed
        // nothing that would redisplay it. An entry that was refused stays as typed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isModified())
                    display();
            },
            Qt::QueuedConnection);
    }
    return false;
}
