#pragma once

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Dataset;
}

namespace pantrio {

/** A fiscal period: a four-digit year and a period number 1 to 12, compared as
 *  year × 100 + period (period 3 of 2005 is 200503). */
struct FiscalPeriod {
    int year = 0;
    int period = 0;
    int value() const { return year * 100 + period; }
    bool operator==(const FiscalPeriod&) const = default;
};

/** The organisation's fiscal settings as the entry screens apply them (the Company row). An
 *  empty field reads as 0: an empty lower bound never refuses, an upper bound of 0 (both its
 *  fields empty) imposes no limit. */
struct FiscalSettings {
    int fiscalYear = 0;
    int defaultPeriodYYYY = 0;
    int defaultPeriodPP = 0;
    int wPeriodFromYYYY = 0;
    int wPeriodFromPP = 0;
    int wPeriodToYYYY = 0;
    int wPeriodToPP = 0;
    int ePeriodFromYYYY = 0;
    int ePeriodFromPP = 0;
    int ePeriodToYYYY = 0;
    int ePeriodToPP = 0;

    /** The settings of the current row of a Company cursor (all zero when it has no row). */
    static FiscalSettings fromCompany(db::Dataset& company);

    int warnFrom() const { return wPeriodFromYYYY * 100 + wPeriodFromPP; }
    int warnTo() const { return wPeriodToYYYY * 100 + wPeriodToPP; }
    int errorFrom() const { return ePeriodFromYYYY * 100 + ePeriodFromPP; }
    int errorTo() const { return ePeriodToYYYY * 100 + ePeriodToPP; }
};

/** The period of a new document: the default period's number when it is above 0, else the
 *  month of `date`; the default period's year when above 0, else the year of `date` (today
 *  for receipts, adjustments and usage, the count date for a physical inventory). */
FiscalPeriod DefaultFiscalPeriod(const FiscalSettings& settings, const QDate& date);

/** Sets the document's GLPeriod and GLYear fields to DefaultFiscalPeriod() (the document is
 *  being inserted or edited). */
void SetDefaultFiscalPeriod(
    const FiscalSettings& settings, db::Dataset& document, const QDate& date);

/** The outcome of the period checks without asking anything. */
enum class FiscalPeriodVerdict {
    Accepted,
    NoFiscalYear, // refused: the current fiscal year is 0
    BeforeFiscalYear, // refused: the year is before the current fiscal year
    OutsideAllowed, // refused: outside the allowed (error) range
    OutsideExpected, // the user is warned and may store anyway
};
FiscalPeriodVerdict JudgeFiscalPeriod(const FiscalSettings& settings, const FiscalPeriod& period);

/** The message of a verdict (empty for Accepted). */
QString FiscalPeriodMessage(FiscalPeriodVerdict verdict);

/** Asks the user whether to go on with a period outside the expected range: the warning's
 *  text; true to go on. The screen supplies it (PeriodWarningBox(), a box captioned "Warning"
 *  with OK and Cancel, Cancel the default). */
using PeriodAsk = std::function<bool(const QString& message)>;

/** The checks when a document that is not posted is stored, in order: no current fiscal year,
 *  a year before it and a period outside the allowed range refuse with base::UserError (a
 *  base::FieldError naming the document's GLYear or GLPeriod when `document` is given); a
 *  period outside the expected range is put to `ask`, and throws base::SilentAbort unless the
 *  answer is to go on (no `ask`: no answer). */
void CheckFiscalPeriod(const FiscalSettings& settings, const FiscalPeriod& period,
    const PeriodAsk& ask = {}, const db::Dataset* document = nullptr);

/** CheckFiscalPeriod() on the document's GLYear and GLPeriod; a document whose Posted field is
 *  true is not checked. */
void CheckDocumentFiscalPeriod(
    const FiscalSettings& settings, db::Dataset& document, const PeriodAsk& ask = {});

} // namespace pantrio
