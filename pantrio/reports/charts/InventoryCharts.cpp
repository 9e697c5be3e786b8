/*
 * Reads stock figures from the database and turns them into Qt charts, each chart set in a window
 * of its own. The work goes in two steps: a data function runs the queries and fills a plain
 * struct, then a make function builds the charts from that struct without touching the database.
 * The two Show functions at the end join the steps, with a busy cursor up while they work, and
 * hand the finished window to ChartForm::Show. Figures are read before the window is created, so a
 * database error leaves no window behind.
 */
#include "pantrio/reports/charts/InventoryCharts.h"

#include "pantrio/reports/charts/ChartForm.h"
#include "pantrio/reports/figures/FigureSql.h"
#include "pantrio/shell/FiscalPeriod.h"
#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Format.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QScatterSeries>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace pantrio::Charts {

namespace {

    using namespace FigureSql;

    // The context must stay the same as in the window captions of the Show functions, or the
    // translations of one file fall into two groups.
    QString tr(const char* text) { return QCoreApplication::translate("InventoryChartsInv", text); }

    /** The one value of the first row of a statement; null when there is no row. */
    QVariant firstValue(db::Database& db, const QString& sql, const QVariantList& params)
    {
        // Stays null both when there is no row and when the first row holds null, so callers treat
        // the two alike.
        QVariant value;
        bool seen = false;
        forEachRow(db, sql, params, [&](db::Rows& q) {
            // forEachRow has no early stop, so later rows are read and passed over. The flag, not
            // the value, marks the first row: a null there must not let a second row in.
            if (!seen)
                value = q.value(0);
            seen = true;
        });
        return value;
    }

    // Table and column names go into the text as quoted identifiers, the key is bound. A missing
    // row and an empty name both give the empty text, which lets the caller put its own wording
    // there.
    QString nameOf(
        db::Database& db, const char* table, const char* keyField, const char* field, int key)
    {
        const Names n(db.dialect());
        const QVariant v = firstValue(db,
            QStringLiteral("SELECT %1 FROM %2 T WHERE %3 = ?")
                .arg(n.col("T", field), n.table(table), n.col("T", keyField)),
            { key });
        return v.isNull() ? QString() : v.toString();
    }

    /** Sets `axis` to a range with round ticks that holds every value and 0. */
    void fitAxis(QValueAxis* axis, double low, double high)
    {
        // Bars and steps are measured from 0, so it belongs to the range even when the values lie
        // far from it: 40 to 55 gives 0 to 55.
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
        // With all values 0 the range would have no width; it becomes 0 to 1.
        if (high - low < 1e-9)
            high = low + 1;
        axis->setRange(low, high);
        // Rounds the range set just before outward to even ticks, so it has to come after
        // setRange.
        axis->applyNiceNumbers();
    }

    /** A chart whose title is `title`, with `caption` on a second line when there is one.
     *  Chart texts are shown as rich text: names from the data are escaped. */
    QChart* newChart(const QString& title, const QString& caption = QString())
    {
        auto* chart = new QChart;
        // Each part is escaped on its own and the line break added afterwards, so that the break
        // works as markup while a name such as "Salt < 1 kg" shows as written.
        chart->setTitle(caption.isEmpty()
                ? title.toHtmlEscaped()
                : title.toHtmlEscaped() + QStringLiteral("<br>") + caption.toHtmlEscaped());
        QFont font = chart->titleFont();
        font.setBold(true);
        // At least 11 points: a 10 point font becomes 12, an 8 point one 11 instead of 9.6. A font
        // sized in pixels reports -1 here and gets 11 as well.
        font.setPointSizeF(std::max(11.0, font.pointSizeF() * 1.2));
        chart->setTitleFont(font);
        chart->setAnimationOptions(QChart::NoAnimation);
        // Axis numbers in the user's format, grouped as the reports write them ("1,500.00").
        chart->setLocalizeNumbers(true);
        chart->setLocale(QLocale());
        return chart;
    }

    QString moneyText(qint64 cents)
    {
        return text::formatNumber(double(cents) / 100.0, ui::Formats::Money);
    }

} // namespace

QString periodLabel(const FiscalPeriod& period)
{
    // As the history and the documents write a period: "2/2026".
    return QStringLiteral("%1/%2").arg(period.period).arg(period.year);
}

FiscalPeriod currentPeriod(db::Database& db, const QDate& today)
{
    // Left at its defaults when the table or its row is missing; DefaultFiscalPeriod then works
    // from those and `today`.
    FiscalSettings settings;
    bool seen = false;
    if (db.tableExists(QStringLiteral("Company"))) {
        const Names n(db.dialect());
        forEachRow(db,
            QStringLiteral("SELECT %1, %2 FROM %3 C ORDER BY %4")
                .arg(n.col("C", "DefaultPeriodYYYY"), n.col("C", "DefaultPeriodPP"),
                    n.table("Company"), n.col("C", "CompanyNo")),
            {}, [&](db::Rows& q) {
                if (seen)
                    return; // the organisation has one row
                seen = true;
                settings.defaultPeriodYYYY = intAt(q, 0);
                settings.defaultPeriodPP = intAt(q, 1);
            });
    }
    // The stored default, if there is one, and the date are weighed here; the result is held to 1
    // to 12 before use.
    FiscalPeriod p = DefaultFiscalPeriod(settings, today);
    // A default period out of range (a damaged row) would give a year of odd periods.
    p.period = std::clamp(p.period, 1, 12);
    return p;
}

OnHandData onHandData(db::Database& db, int itemID, int warehouseID, const QDate& today)
{
    db.connect();
    OnHandData data;
    const Names n(db.dialect());
    bool found = false;
    forEachRow(db,
        QStringLiteral("SELECT %1, %2 FROM %3 I WHERE %4 = ?")
            .arg(n.col("I", "ItemNo"), n.col("I", "ItemDescription"), n.table("Item"),
                n.col("I", "ItemID")),
        { itemID }, [&](db::Rows& q) {
            if (found)
                return;
            found = true;
            const QString no = textAt(q, 0);
            const QString description = textAt(q, 1);
            data.itemText = no.isEmpty() ? description : no + QStringLiteral(": ") + description;
        });
    // Covers an item that is gone and one with neither number nor description, so the chart title
    // and window caption have something to show.
    if (!found || data.itemText.isEmpty())
        data.itemText = tr("Item %1").arg(itemID);
    // 0 or less stands for all locations; a location whose name can't be found is shown by its
    // number.
    if (warehouseID > 0) {
        data.locationText = nameOf(db, "Warehse", "WarehouseID", "WarehouseName", warehouseID);
        if (data.locationText.isEmpty())
            data.locationText = tr("Location %1").arg(warehouseID);
    } else {
        data.locationText = tr("All Locations");
    }
    // The current period closes the series, and the perpetual figures work back from it.
    data.ends = Perpetual::onHandByPeriod(
        db, itemID, warehouseID, currentPeriod(db, today), OnHandPeriods);
    return data;
}

QChart* makeOnHandChart(const OnHandData& data)
{
    // The two texts are filled in by one call of arg, in one pass, so a "%2" within an item's
    // description is not taken for a place to fill.
    QChart* chart = newChart(tr("On Hand at Period End"),
        QStringLiteral("%1, %2").arg(data.itemText, data.locationText));
    chart->legend()->hide();

    // Period i holds the quantity at its end over [i, i + 1]; the step comes at the boundary.
    auto* steps = new QLineSeries;
    steps->setName(tr("On hand"));
    auto* ends = new QScatterSeries;
    ends->setName(tr("Period end"));
    ends->setMarkerSize(7);
    ends->setPointLabelsVisible(true);
    ends->setPointLabelsFormat(QStringLiteral("@yPoint"));
    ends->setPointLabelsClipping(false);
    // Starting from 0 means that a chart without periods still gives fitAxis a usable pair.
    double low = 0, high = 0;
    auto* periods = new QCategoryAxis;
    periods->setTitleText(tr("Fiscal period"));
    periods->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // Slanted, the twelve labels keep their full text in a narrow window too.
    periods->setLabelsAngle(-45);
    periods->setTruncateLabels(false);
    // Where the first category begins; each append below gives only the upper end of its own, so
    // period 0 covers 0 to 1, period 1 covers 1 to 2.
    periods->setStartValue(0);
    for (int i = 0; i < int(data.ends.size()); ++i) {
        const double q = data.ends[size_t(i)].onHand;
        // Two points a period make the flat part of the step. Quantities 5 and 8 give (0, 5), (1,
        // 5), (1, 8), (2, 8): the line rises upright at 1, where the first period ends.
        steps->append(i, q);
        steps->append(i + 1, q);
        // The marker with its number sits at the right end of the step, the moment the quantity is
        // counted.
        ends->append(i + 1, q);
        low = std::min(low, q);
        high = std::max(high, q);
        periods->append(periodLabel(data.ends[size_t(i)].period), i + 1);
    }
    // At least 1 wide, so that the axis has a range even without periods.
    periods->setRange(0, std::max<double>(1, data.ends.size()));
    chart->addSeries(steps);
    chart->addSeries(ends);
    auto* quantity = new QValueAxis;
    quantity->setTitleText(tr("Quantity on hand (units)"));
    quantity->setLabelFormat(QStringLiteral("%g"));
    fitAxis(quantity, low, high);
    // The axes must belong to the chart before a series is attached to them, and the series were
    // added above for the same reason. From here the chart owns both.
    chart->addAxis(periods, Qt::AlignBottom);
    chart->addAxis(quantity, Qt::AlignLeft);
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(periods);
        s->attachAxis(quantity);
    }
    return chart;
}

ValueData valueData(
    db::Database& db, const ReportSelection& selection, const QString& selectionCaption)
{
    db.connect();
    ValueData data;
    data.selectionCaption = selectionCaption;
    data.groups = Valuation::computeGroups(db, selection);
    // The currency is only a label, so a database without either table gives charts with a plain
    // "Value" instead of an error.
    if (db.tableExists(QStringLiteral("Company")) && db.tableExists(QStringLiteral("Currency"))) {
        const Names n(db.dialect());
        // The inner join gives no row when the default currency isn't set or doesn't exist; the
        // name then stays empty. With several rows the lowest CompanyNo counts.
        const QVariant v = firstValue(db,
            QStringLiteral("SELECT %1 FROM %2 C JOIN %3 K ON %4 = %5 ORDER BY %6")
                .arg(n.col("K", "CurrencyName"), n.table("Company"), n.table("Currency"),
                    n.col("K", "CurrencyID"), n.col("C", "DefaultCurrencyID"),
                    n.col("C", "CompanyNo")),
            {});
        data.currencyName = v.isNull() ? QString() : v.toString().trimmed();
    }
    return data;
}

std::vector<QChart*> makeValueCharts(const ValueData& data)
{
    const QString valueTitle
        = data.currencyName.isEmpty() ? tr("Value") : tr("Value (%1)").arg(data.currencyName);
    // Builds one chart; both charts go through it so that they look alike. `unnamed` labels a
    // group without a name.
    auto bars = [&](const QString& title, const std::vector<Valuation::GroupValue>& groups,
                    const QString& axisTitle, const QString& unnamed) {
        // An empty store says so where the bars would be.
        QString caption = data.selectionCaption;
        if (groups.empty())
            caption = caption.isEmpty() ? tr("Nothing in stock")
                                        : caption + QStringLiteral(": ") + tr("nothing in stock");
        QChart* chart = newChart(title, caption);
        chart->legend()->hide();
        auto* set = new QBarSet(valueTitle);
        auto* names = new QBarCategoryAxis;
        if (!groups.empty())
            names->setTitleText(axisTitle);
        names->setTruncateLabels(false);
        double low = 0, high = 0;
        QStringList categories;
        // The first group at the top, as a list reads.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            // Whole cents become currency units only for drawing; the label below is made from the
            // cents themselves.
            const double value = double(it->valueCents) / 100.0;
            *set << value;
            low = std::min(low, value);
            high = std::max(high, value);
            const QString name = it->name.isEmpty() ? unnamed : it->name;
            // The amount is part of the label, since the bars carry no figures of their own:
            // "Dairy  1,500.00".
            QString category
                = (name + QStringLiteral("  ") + moneyText(it->valueCents)).toHtmlEscaped();
            // Two groups of one name still get a bar each.
            while (categories.contains(category))
                category += QLatin1Char(' ');
            // Names and bar values are added in the same pass, because the chart pairs them by
            // position alone.
            categories << category;
        }
        // A category axis doesn't take the same text twice. Without the spaces added above, one
        // name would be dropped and the bars after it would stand beside the wrong names.
        names->append(categories);
        auto* series = new QHorizontalBarSeries;
        series->append(set);
        chart->addSeries(series);
        auto* values = new QValueAxis;
        values->setTitleText(valueTitle);
        values->setLabelFormat(QStringLiteral("%.2f"));
        // A group worth less than nothing draws its bar to the left of 0, hence the low end is
        // followed too.
        fitAxis(values, low, high);
        chart->addAxis(names, Qt::AlignLeft);
        chart->addAxis(values, Qt::AlignBottom);
        series->attachAxis(names);
        series->attachAxis(values);
        return chart;
    };
    return { bars(tr("Stock Value by Item Type"), data.groups.byType, tr("Item type"),
                 tr("(no type)")),
        bars(tr("Stock Value by Location"), data.groups.byLocation, tr("Location"),
            tr("(no location)")) };
}

} // namespace pantrio::Charts

namespace pantrio {

ChartForm* ShowOnHandChart(db::Database& db, int itemID, int warehouseID, const QDate& today)
{
    // Holds the window until it is complete: if a later step throws, the window and the charts
    // already added go with it.
    std::unique_ptr<ChartForm> form;
    {
        // The inner block ends the busy cursor before the window is shown.
        ui::BusyCursor busy;
        const Charts::OnHandData data = Charts::onHandData(db, itemID, warehouseID, today);
        form = std::make_unique<ChartForm>(
            QCoreApplication::translate("InventoryChartsInv", "On Hand - %1").arg(data.itemText));
        form->setObjectName(QStringLiteral("frmOnHandChartInv"));
        form->addChart(Charts::makeOnHandChart(data));
    }
    // Ownership passes to the application object here, so the pointer must be released and not
    // just lent.
    return ChartForm::Show(form.release());
}

ChartForm* ShowValueChart(
    db::Database& db, const ReportSelection& selection, const QString& selectionCaption)
{
    std::unique_ptr<ChartForm> form;
    {
        ui::BusyCursor busy;
        const Charts::ValueData data = Charts::valueData(db, selection, selectionCaption);
        form = std::make_unique<ChartForm>(
            QCoreApplication::translate("InventoryChartsInv", "Stock Value"));
        form->setObjectName(QStringLiteral("frmValueChartInv"));
        // The order of the list is the order on screen: item types on the left, locations on the
        // right.
        for (QChart* chart : Charts::makeValueCharts(data))
            form->addChart(chart);
    }
    return ChartForm::Show(form.release());
}

} // namespace pantrio
