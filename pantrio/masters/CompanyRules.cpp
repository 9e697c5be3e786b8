/*
 * Holds the rules of the organisation row that need no widgets. One table of period pairs feeds
 * the labels, the year refusals and the range checks, and the screen builds its boxes from the
 * same table. Refusals are thrown at two moments: single entries while they are converted or
 * validated, and the row as a whole in checkCompanyRow() before it is stored.
 */
#include "pantrio/masters/CompanyRules.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"

#include <QCoreApplication>

namespace pantrio::CompanyRules {

namespace {

    // A free function has no class to supply a translation context, so the context "CompanyRules"
    // is named here.
    QString tr(const char* text) { return QCoreApplication::translate("CompanyRules", text); }

    // Captions and hints are only marked for translation here; the form translates them under its
    // own context. Labels and year messages are translated by the functions below. A null hint
    // means no tool tip.
    constexpr PeriodPair Pairs[] = {
        { "DefaultPeriodPP", "DefaultPeriodYYYY", "Default Period",
            "Default Period invalid...\rEnter year as 2 digits",
            QT_TRANSLATE_NOOP("TfrmCompany", "Default Period:"),
            QT_TRANSLATE_NOOP("TfrmCompany", "Default period for new transactions (see Help)") },
        { "WPeriodFromPP", "WPeriodFromYYYY", "Warn Before Period",
            "Warn Before Period invalid...\rEnter year as 2 digits",
            QT_TRANSLATE_NOOP("TfrmCompany", "Warn if before:"),
            QT_TRANSLATE_NOOP(
                "TfrmCompany", "Enable warning message to prevent keypunch errors (see Help) ") },
        { "EPeriodFromPP", "EPeriodFromYYYY", "Error Before Period",
            "Error Before Period invalid...\rEnter year as 2 digits",
            QT_TRANSLATE_NOOP("TfrmCompany", "Error if before:"),
            QT_TRANSLATE_NOOP(
                "TfrmCompany", "Set allowed period range to prevent keypunch errors (see Help) ") },
        { "WPeriodToPP", "WPeriodToYYYY", "Warn After Period",
            "Warn After Period invalid...\rEnter year as 2 digits",
            QT_TRANSLATE_NOOP("TfrmCompany", "Warn if after:"), nullptr },
        { "EPeriodToPP", "EPeriodToYYYY", "Error After Period",
            "Error After Period invalid...\rEnter year as 2 digits",
            QT_TRANSLATE_NOOP("TfrmCompany", "Error if after:"), nullptr },
    };

    bool is(const QString& field, const char* name)
    {
        return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }

} // namespace

std::span<const PeriodPair> periodPairs() { return Pairs; }

// Examples: "97" gives 1997, "07" gives 2007, and blanks alone give null. "1997" is a number but
// lies outside both ranges, so it is refused with invalidMessage, as is "-1".
QVariant twoDigitYear(const QString& text, const QString& invalidMessage)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    bool ok = false;
    const int n = trimmed.toInt(&ok);
    // The message quotes the text as typed, blanks included, and is looked up in the context of
    // ui::FieldLink.
    if (!ok)
        throw ui::UserError(QLatin1Char('\'') + text + QLatin1Char('\'')
            + QCoreApplication::translate("ui::FieldLink", " is not a valid integer value"));
    if (n >= 50 && n <= 99)
        return 1900 + n;
    if (n >= 0 && n <= 49)
        return 2000 + n;
    throw ui::UserError(invalidMessage);
}

QString yearInvalidMessage(const QString& yearField)
{
    // FiscalYear has no period box and so is not in the table; it needs its own branch.
    if (is(yearField, "FiscalYear"))
        return tr("Current Fiscal Year invalid...\rEnter year as 2 digits");
    for (const PeriodPair& p : Pairs)
        if (is(yearField, p.yearField))
            return tr(p.yearMessage);
    return QString();
}

QString periodLabel(const QString& field)
{
    for (const PeriodPair& p : Pairs) {
        if (is(field, p.periodField))
            return tr(p.label);
        // DefaultPeriodYYYY, for example, gives "Default Period (year)".
        if (is(field, p.yearField))
            return tr(p.label) + tr(" (year)");
    }
    return QString();
}

QString periodRangeMessage(int value, const QString& label)
{
    return tr("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
        .arg(value)
        .arg(label)
        .arg(FirstPeriod)
        .arg(LastPeriod);
}

void installFieldRules(db::Dataset& company)
{
    // Year fields get a label only, since their entry is checked in twoDigitYear(). Each call adds
    // another validator to the period fields, so one call per cursor is enough.
    for (const PeriodPair& p : Pairs) {
        db::Field& year = company.field(QLatin1String(p.yearField));
        year.setDisplayLabel(periodLabel(year.name()));
        db::Field& period = company.field(QLatin1String(p.periodField));
        period.setDisplayLabel(periodLabel(period.name()));
        period.onValidate.add([](db::Field& f, const QVariant& value) {
            // Null passes because a period may be left empty; 0 and 13 are the nearest values
            // refused.
            if (value.isNull())
                return;
            const int n = value.toInt();
            if (n < FirstPeriod || n > LastPeriod)
                throw ui::UserError(periodRangeMessage(n, f.displayLabel()));
        });
    }
}

// The caller supplies the year, so nothing here depends on the clock. CompanyName is not set, and
// checkCompanyRow() refuses the row until it has a value.
void startNewCompany(db::Dataset& company, int currentYear)
{
    company.field(QStringLiteral("CompanyNo")).setAsInteger(1);
    company.field(QStringLiteral("FiscalYear")).setAsInteger(currentYear);
    company.field(QStringLiteral("ARInvoiceStyle")).setAsInteger(0);
    company.field(QStringLiteral("ARInvoiceAustralia")).setAsBoolean(false);
    company.field(QStringLiteral("ARInvoiceCopies")).setAsInteger(1);
    company.field(QStringLiteral("ApplicationVersion")).setAsString(QStringLiteral("2.55"));
}

void checkCompanyRow(db::Dataset& company)
{
    if (company.asString(QStringLiteral("CompanyName")).isEmpty())
        throw ui::FieldError(
            tr("Field 'Company Name' must have a value"), &company, QStringLiteral("CompanyName"));
    const int year = company.asInteger(QStringLiteral("FiscalYear"));
    // Both bounds are allowed. The message spells the years out, so it has to change together with
    // FirstFiscalYear and LastFiscalYear.
    if (year < FirstFiscalYear || year > LastFiscalYear)
        throw ui::FieldError(tr("Fiscal Year must be between 1989 and 2050"), &company,
            QStringLiteral("FiscalYear"));
}

} // namespace pantrio::CompanyRules
