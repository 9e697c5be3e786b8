#pragma once

#include <QString>
#include <QVariant>
#include <span>

namespace db {
class Dataset;
}

/** What the organisation row does that is not about widgets: the two-digit year entry, the
 *  period range, the defaults of a new row and the checks when it is stored. */
namespace pantrio::CompanyRules {

constexpr int FirstFiscalYear = 1989;
constexpr int LastFiscalYear = 2050;
constexpr int FirstPeriod = 1;
constexpr int LastPeriod = 12;

/** A period box and its year box of the organisation row: the fields, the label of its
 *  messages, the refusal of its year box, and the screen's caption and hint (the hint may be
 *  null) as the organisation screen (TfrmCompany) translates them. */
struct PeriodPair {
    const char* periodField;
    const char* yearField;
    const char* label;
    const char* yearMessage;
    const char* caption;
    const char* hint;
};

/** The five pairs in the order the screen shows them: the default period, warn if before,
 *  error if before, warn if after, error if after. */
std::span<const PeriodPair> periodPairs();

/** The year a two-digit entry stands for: empty text gives a null value (the field becomes
 *  empty); 50 to 99 give 1950 to 1999 and 0 to 49 give 2000 to 2049. A non-number throws
 *  ui::UserError "'<text>' is not a valid integer value"; any other number throws
 *  ui::UserError(invalidMessage). */
QVariant twoDigitYear(const QString& text, const QString& invalidMessage);

/** The refusal of a two-digit year box of that field, for example "Current Fiscal Year
 *  invalid...\rEnter year as 2 digits" for FiscalYear; empty for other fields. */
QString yearInvalidMessage(const QString& yearField);

/** The display label of a period box ("Default Period", "Warn Before Period", ...) or of its
 *  year box (the same with " (year)"); empty for other fields. */
QString periodLabel(const QString& field);

/** "<value> is not a valid value for field '<label>'. The allowed range is 1 to 12" */
QString periodRangeMessage(int value, const QString& label);

/** Gives the period and year fields of a Company cursor their display labels and makes the
 *  period fields refuse a value outside 1 to 12 (an empty value is allowed) with
 *  periodRangeMessage(). Call once the cursor is open. */
void installFieldRules(db::Dataset& company);

/** A new organisation row: CompanyNo 1, FiscalYear this year, ARInvoiceStyle 0,
 *  ARInvoiceAustralia false, ARInvoiceCopies 1, ApplicationVersion "2.55". */
void startNewCompany(db::Dataset& company, int currentYear);

/** Before the row is stored, in order: CompanyName must have a value; FiscalYear must lie
 *  between 1989 and 2050. Each failure is a ui::FieldError naming its field. */
void checkCompanyRow(db::Dataset& company);

} // namespace pantrio::CompanyRules
