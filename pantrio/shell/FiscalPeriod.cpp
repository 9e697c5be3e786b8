/*
 * Decides whether a document's general ledger year and period may be stored, and supplies the
 * period a new document starts with. The limits are read from the company row into a plain
 * settings struct, so the judging works on integers alone and needs no database. Judging gives a
 * verdict without side effects; the check then turns that verdict into a normal return, an
 * exception or a question to the user. The document variant reads the fields and skips posted
 * documents.
 */
#include "pantrio/shell/FiscalPeriod.h"

#include "platform/base/Errors.h"
#include "platform/base/FieldError.h"
#include "platform/db/Dataset.h"

#include <QCoreApplication>

namespace pantrio {

namespace {

    // Qt finds a translation by this context and the exact source text, so changing either, even a
    // \r in a message, loses the existing translation.
    QString tr(const char* text) { return QCoreApplication::translate("FiscalPeriodInv", text); }

    int fieldValue(db::Dataset& ds, const char* name)
    {
        // A column the table lacks reads as 0, the same as a setting left empty.
        db::Field* f = ds.findField(QLatin1String(name));
        return f ? f->asInteger() : 0;
    }

} // namespace

FiscalSettings FiscalSettings::fromCompany(db::Dataset& company)
{
    FiscalSettings s;
    // A cursor with no stored row still counts while it is being edited, so a first company row
    // not yet posted supplies its settings.
    if (!company.isActive() || (company.isEmpty() && !company.isEditing()))
        return s;
    s.fiscalYear = fieldValue(company, "FiscalYear");
    s.defaultPeriodYYYY = fieldValue(company, "DefaultPeriodYYYY");
    s.defaultPeriodPP = fieldValue(company, "DefaultPeriodPP");
    s.wPeriodFromYYYY = fieldValue(company, "WPeriodFromYYYY");
    s.wPeriodFromPP = fieldValue(company, "WPeriodFromPP");
    s.wPeriodToYYYY = fieldValue(company, "WPeriodToYYYY");
    s.wPeriodToPP = fieldValue(company, "WPeriodToPP");
    s.ePeriodFromYYYY = fieldValue(company, "EPeriodFromYYYY");
    s.ePeriodFromPP = fieldValue(company, "EPeriodFromPP");
    s.ePeriodToYYYY = fieldValue(company, "EPeriodToYYYY");
    s.ePeriodToPP = fieldValue(company, "EPeriodToPP");
    return s;
}

FiscalPeriod DefaultFiscalPeriod(const FiscalSettings& settings, const QDate& date)
{
    FiscalPeriod p;
    // Number and year fall back separately: with default period 3, no default year and a date of
    // 20 November 2005, the result is period 3 of 2005.
    p.period = settings.defaultPeriodPP > 0 ? settings.defaultPeriodPP : date.month();
    p.year = settings.defaultPeriodYYYY > 0 ? settings.defaultPeriodYYYY : date.year();
    return p;
}

void SetDefaultFiscalPeriod(
    const FiscalSettings& settings, db::Dataset& document, const QDate& date)
{
    const FiscalPeriod p = DefaultFiscalPeriod(settings, date);
    document.field(QStringLiteral("GLPeriod")).setAsInteger(p.period);
    document.field(QStringLiteral("GLYear")).setAsInteger(p.year);
}

FiscalPeriodVerdict JudgeFiscalPeriod(const FiscalSettings& settings, const FiscalPeriod& period)
{
    if (settings.fiscalYear == 0)
        return FiscalPeriodVerdict::NoFiscalYear;
    if (period.year < settings.fiscalYear)
        return FiscalPeriodVerdict::BeforeFiscalYear;
    const int p = period.value();
    // Bounds are inclusive: with an allowed range of 200501 to 200512, 200512 passes and 200601 is
    // refused. A lower bound of 0 needs no test of its own, as no period of a real year is below
    // it.
    if (p < settings.errorFrom() || (settings.errorTo() > 0 && p > settings.errorTo()))
        return FiscalPeriodVerdict::OutsideAllowed;
    // Tested after the allowed range, so a period outside both ranges is refused outright instead
    // of being put to the user.
    if (p < settings.warnFrom() || (settings.warnTo() > 0 && p > settings.warnTo()))
        return FiscalPeriodVerdict::OutsideExpected;
    return FiscalPeriodVerdict::Accepted;
}

QString FiscalPeriodMessage(FiscalPeriodVerdict verdict)
{
    switch (verdict) {
    case FiscalPeriodVerdict::Accepted:
        return QString();
    case FiscalPeriodVerdict::NoFiscalYear:
        return tr("Current fiscal year is not yet defined...\rSee \"Your Company\"");
    case FiscalPeriodVerdict::BeforeFiscalYear:
        return tr("GL Period is prior to current fiscal year \ras defined by \"Your Company\"");
    case FiscalPeriodVerdict::OutsideAllowed:
        return tr("GL Period is not within allowed range \ras defined by \"Your Company\"");
    case FiscalPeriodVerdict::OutsideExpected:
        return tr("GL Period is not within expected range \ras defined by \"Your Company\".");
    }
    return QString();
}

void CheckFiscalPeriod(const FiscalSettings& settings, const FiscalPeriod& period,
    const PeriodAsk& ask, const db::Dataset* document)
{
    const FiscalPeriodVerdict verdict = JudgeFiscalPeriod(settings, period);
    const QString message = FiscalPeriodMessage(verdict);
    switch (verdict) {
    case FiscalPeriodVerdict::Accepted:
        return;
    case FiscalPeriodVerdict::NoFiscalYear:
    case FiscalPeriodVerdict::BeforeFiscalYear:
        if (document)
            throw base::FieldError(message, document, QStringLiteral("GLYear"));
        throw base::UserError(message);
    case FiscalPeriodVerdict::OutsideAllowed:
        if (document)
            throw base::FieldError(message, document, QStringLiteral("GLPeriod"));
        throw base::UserError(message);
    // The empty test must come first, since calling an empty std::function throws
    // std::bad_function_call.
    case FiscalPeriodVerdict::OutsideExpected:
        // Nobody to answer is no answer to store anyway.
        if (!ask || !ask(message))
            throw base::SilentAbort();
        return;
    }
}

void CheckDocumentFiscalPeriod(
    const FiscalSettings& settings, db::Dataset& document, const PeriodAsk& ask)
{
    // Posted is optional: a document without that field is checked like an unposted one.
    if (db::Field* posted = document.findField(QStringLiteral("Posted"));
        posted && posted->asBoolean())
        return;
    const FiscalPeriod period { document.asInteger(QStringLiteral("GLYear")),
        document.asInteger(QStringLiteral("GLPeriod")) };
    CheckFiscalPeriod(settings, period, ask, &document);
}

} // namespace pantrio
