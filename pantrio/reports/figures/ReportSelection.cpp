/*
 * Turns the choices behind a period report into text: the condition line, the captions and the
 * file name for a saved copy. Nothing is stored between calls. Condition and selection caption go
 * by the keys, the file name by the names it is given, and a range that does not end after it
 * starts is written as a single period.
 */
#include "pantrio/reports/figures/ReportSelection.h"

#include <QCoreApplication>

namespace pantrio {

namespace {
    QString tr(const char* text) { return QCoreApplication::translate("ReportSelectionInv", text); }
}

QString ReportSelection::conditionLine() const
{
    QString line;
    if (hasLocation())
        line = QStringLiteral("WHERE (WarehouseID = %1)").arg(warehouseID);
    if (hasItemType()) {
        const QString type = QStringLiteral("(ItemTypeID = %1)").arg(itemTypeID);
        line = line.isEmpty() ? QStringLiteral("WHERE ") + type
                              : line + QStringLiteral(" AND ") + type;
    }
    return line;
}

QString SelectionCaption(
    const ReportSelection& selection, const QString& locationName, const QString& typeName)
{
    // Both texts are built up front, but a name is shown only if its key is set; a name passed
    // without a key is ignored.
    const QString location = tr("Location: ") + locationName;
    const QString type = tr("Type: ") + typeName;
    if (selection.hasLocation() && selection.hasItemType())
        return location + QStringLiteral("     ") + type;
    if (selection.hasLocation())
        return location;
    return selection.hasItemType() ? type : QString();
}

QString PeriodCaption(const FiscalPeriod& period)
{
    return tr("Period: ")
        + QStringLiteral("%1/%2")
              .arg(period.period, 2, 10, QLatin1Char('0'))
              .arg(period.year, 4, 10, QLatin1Char('0'));
}

QString PeriodCaption(const FiscalPeriod& first, const FiscalPeriod& last)
{
    // A reversed or equal range falls back to its first period.
    if (last.value() <= first.value())
        return PeriodCaption(first);
    return PeriodCaption(first)
        + QStringLiteral(" - %1/%2")
              .arg(last.period, 2, 10, QLatin1Char('0'))
              .arg(last.year, 4, 10, QLatin1Char('0'));
}

QString ReportFileName(const QString& entry, const FiscalPeriod* first, const FiscalPeriod* last,
    const QString& locationName, const QString& typeName)
{
    // The year comes first, unlike in the captions, so that names sorted as text are also in order
    // of time.
    const auto month = [](const FiscalPeriod& p) {
        return QStringLiteral("%1-%2")
            .arg(p.year, 4, 10, QLatin1Char('0'))
            .arg(p.period, 2, 10, QLatin1Char('0'));
    };
    // A name is typed by the user (a location "Pantry/Cellar"): nothing in it may name a folder
    // or a character a file system refuses.
    const auto plain = [](QString text) {
        // Runs before the single characters are replaced, to swallow the space too: "Item /Type"
        // becomes "Item-Type", not "Item -Type".
        text.replace(QStringLiteral(" /"), QStringLiteral("-"));
        for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
            text.replace(c, QLatin1Char('-'));
        return text.trimmed();
    };
    QStringList parts { plain(entry) };
    if (first) {
        if (last && last->value() > first->value())
            parts << month(*first) + tr(" to ") + month(*last);
        else
            parts << month(*first);
    }
    // Blank names are skipped, as an empty part would leave a doubled or trailing space.
    for (const QString& n : { locationName, typeName })
        if (!n.trimmed().isEmpty())
            parts << plain(n);
    return parts.join(QLatin1Char(' '));
}

} // namespace pantrio
