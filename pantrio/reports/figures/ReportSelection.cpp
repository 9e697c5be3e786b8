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

} // namespace pantrio
