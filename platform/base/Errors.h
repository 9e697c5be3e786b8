#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>

namespace base {

/** A failed step the user must correct: the message, and the control to focus (a screen names
 *  one; rules without a screen name none, or a field through FieldError). */
class UserError : public std::exception {
public:
    explicit UserError(QString message, QObject* focus = nullptr)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
        , m_focus(focus)
    {
    }
    const QString& message() const noexcept { return m_message; }
    /** The control to focus; null when none was named or it is gone. */
    QObject* focus() const noexcept { return m_focus.data(); }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    QPointer<QObject> m_focus;
};

/** The silent abandon: the step stops, nothing is shown (a confirmation answered Cancel). */
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

} // namespace base
