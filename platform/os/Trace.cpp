/*
 * Logs at debug level in a category whose default threshold is info, so entries stay silent until
 * enabled.
 */
#include "platform/os/Trace.h"

Q_LOGGING_CATEGORY(lcTrace, "pantrio.trace", QtInfoMsg)

namespace os {

void trace(const QString& text) { qCDebug(lcTrace).noquote() << text; }

// Stores the pointer, not the text, which must therefore outlive the object; a string literal
// does.
TraceMethod::TraceMethod(const char* method)
    : m_method(method)
{
    qCDebug(lcTrace).noquote() << "Enter" << m_method;
}

TraceMethod::~TraceMethod() { qCDebug(lcTrace).noquote() << "Exit" << m_method; }

} // namespace os
