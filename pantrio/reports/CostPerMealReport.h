#pragma once

#include "pantrio/reports/PeriodReport.h"
#include "pantrio/reports/figures/CostPerMealFigures.h"

/** "Cost per Meal": for one fiscal period and a location (or all), the meals used by meal
 *  type with their own cost, their share of everything else used, their whole cost, the cost
 *  per meal and the average billed price; then what everything else cost by item type. */
class CostPerMealReport : public PeriodReport {
    Q_OBJECT
public:
    CostPerMealReport(db::Database& database, bool quickReportA4, QObject* parent = nullptr);

    const pantrio::CostPerMeal::Figures& figures() const { return m_figures; }
    void exportRows(print::RowSink& sink) override;

protected:
    int computeFigures() override;

private:
    bool isMealRow(int row) const { return row >= 0 && row < int(m_figures.meals.size()); }
    const pantrio::CostPerMeal::MealLine& mealAt(int row) const { return m_figures.meals[row]; }
    const pantrio::CostPerMeal::CostLine& costAt(int row) const
    {
        return m_figures.costs[row - int(m_figures.meals.size())];
    }
    QString costTypeText(const pantrio::CostPerMeal::CostLine& c) const;

    pantrio::CostPerMeal::Figures m_figures;
    QList<print::Element*> m_mealElements; // shown on the rows of the meals
    QList<print::Element*> m_costElements; // shown on the rows of the other costs
};
