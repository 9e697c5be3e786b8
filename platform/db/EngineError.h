#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace db {

/** Numeric codes carried by EngineError. KeyViolation is the code screens rely on. */
enum ErrorCode : int {
    GeneralError = 1,
    KeyViolation = 9729, // a duplicate in a unique index (also the primary key)
    RecordNotFound = 8710,
    RecordLocked = 10258, // the row is being edited elsewhere; retries exhausted
    TableLocked = 10241, // the table is locked elsewhere; retries exhausted
    TableNotFound = 11010,
    TableExists = 13060,
    FieldNotFound = 13059,
    IndexNotFound = 10022,
    InvalidFilter = 10037,
    ValueTooLong = 9476, // a text longer than its field, or a number outside its type
    NotEditing = 8708, // store or cancel without an edit or insert in progress
    ConnectionFailed = 11949,
    ConnectionAbandoned = 11950, // the before-connect step gave up (it showed its own message)
    ConnectionLost = 11951, // a connection that worked is gone; the next command connects again
    RestructureFailed = 10499,
    ReadOnly = 10463,
};

/** An error raised by the engine layer: a message for the user and a numeric code. */
class EngineError : public std::exception {
public:
    EngineError(int code, QString message)
        : m_code(code)
        , m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }
    int code() const noexcept { return m_code; }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    int m_code;
    QString m_message;
    QByteArray m_utf8;
};

} // namespace db
