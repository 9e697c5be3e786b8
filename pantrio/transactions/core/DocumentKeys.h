#pragma once

#include <QString>

namespace pantrio {

/** The access key of a command on a kind of document, by the document's header table:
 *  ("Post", "IReceipt") gives "PostReceipts"; likewise "Reverse" and "Delete", and
 *  "Adjustments" for IAdjust, "Usage" for IUsage. */
inline QString documentAccessKey(const char* verb, const QString& headerTable)
{
    QString kind;
    if (headerTable == QLatin1String("IReceipt"))
        kind = QStringLiteral("Receipts");
    else if (headerTable == QLatin1String("IAdjust"))
        kind = QStringLiteral("Adjustments");
    else if (headerTable == QLatin1String("IUsage"))
        kind = QStringLiteral("Usage");
    else
        kind = headerTable;
    return QLatin1String(verb) + kind;
}

} // namespace pantrio
