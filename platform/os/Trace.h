#pragma once

#include <QLoggingCategory>
#include <QString>

/** The trace log: entries of long operations and method entry and exit. Off unless enabled
 *  (QT_LOGGING_RULES="pantrio.trace.debug=true"); it never changes behaviour. */
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

namespace os {

/** Writes one entry to the trace log. */
void trace(const QString& text);

/** Writes "Enter <method>" now and "Exit <method>" when it goes out of scope. */
class TraceMethod {
public:
    explicit TraceMethod(const char* method);
    ~TraceMethod();
    TraceMethod(const TraceMethod&) = delete;
    TraceMethod& operator=(const TraceMethod&) = delete;

private:
    const char* m_method;
};

} // namespace os
