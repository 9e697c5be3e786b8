/*
 * Exercises the fiscal-period rules at three levels: the pure functions that pick a default and
 * judge a period, the check that refuses by exception or asks the user, and the document check
 * that reads the period from a table's current row. Settings are built by hand, or read back from
 * a Company row in the last test. Refusals are observed as thrown errors, warnings mostly through
 * a scripted prompter that records each question and supplies the answer. The prompter is never
 * handed to the check, so it has to exist before the call whose question it should catch.
 */
#include "pantrio/shell/FiscalPeriod.h"
#include "pantrio/shell/PeriodWarning.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "platform/ui/FieldError.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using Answer = ui::Prompter::Answer;
using pantrio::FiscalPeriod;
using pantrio::FiscalSettings;

// Lets the struct travel through the meta-type system, which is how the FiscalSettings column of
// the data table reaches QFETCH.
Q_DECLARE_METATYPE(FiscalSettings)

namespace {

// These messages are compared character for character, including the carriage return before the
// second line and the closing full stop that only the last of the four has.
const QString NoYear
    = QStringLiteral("Current fiscal year is not yet defined...\rSee \"Your Company\"");
const QString Prior
    = QStringLiteral("GL Period is prior to current fiscal year \ras defined by \"Your Company\"");
const QString NotAllowed
    = QStringLiteral("GL Period is not within allowed range \ras defined by \"Your Company\"");
const QString NotExpected
    = QStringLiteral("GL Period is not within expected range \ras defined by \"Your Company\".");

/** fiscal year; error range from/to; warning range from/to, each as (year, period). */
FiscalSettings settings(int fiscalYear, int eFromY, int eFromP, int eToY, int eToP, int wFromY,
    int wFromP, int wToY, int wToP)
{
    // A bound passed as 0, 0 means no limit on that side, so settings(2005, 2005, 6, 0, 0, 0, 0,
    // 0, 0) refuses anything before 2005/06 but has no upper end and no warnings.
    FiscalSettings s;
    s.fiscalYear = fiscalYear;
    s.ePeriodFromYYYY = eFromY;
    s.ePeriodFromPP = eFromP;
    s.ePeriodToYYYY = eToY;
    s.ePeriodToPP = eToP;
    s.wPeriodFromYYYY = wFromY;
    s.wPeriodFromPP = wFromP;
    s.wPeriodToYYYY = wToY;
    s.wPeriodToPP = wToP;
    return s;
}

/** A document table with the fields the rules read. */
db::TableDef documentDef()
{
    return db::TableDef(QStringLiteral("Doc"),
        { { QStringLiteral("DocID"), db::FieldType::Integer },
            { QStringLiteral("GLYear"), db::FieldType::SmallInt },
            { QStringLiteral("GLPeriod"), db::FieldType::SmallInt },
            { QStringLiteral("Posted"), db::FieldType::Boolean } },
        { { QStringLiteral("<Primary>"), { QStringLiteral("DocID") },
            db::IndexOption::Primary | db::IndexOption::Unique } });
}

// Apart from the key, the columns may stay empty in a row; settingsFromCompanyRow relies on that
// to check that an empty bound reads as 0.
db::TableDef companyDef()
{
    QList<db::FieldDef> fields { { QStringLiteral("CompanyNo"), db::FieldType::SmallInt } };
    for (const char* name : { "FiscalYear", "DefaultPeriodYYYY", "DefaultPeriodPP",
             "WPeriodFromYYYY", "WPeriodFromPP", "WPeriodToYYYY", "WPeriodToPP", "EPeriodFromYYYY",
             "EPeriodFromPP", "EPeriodToYYYY", "EPeriodToPP" })
        fields.append({ QLatin1String(name), db::FieldType::SmallInt });
    return db::TableDef(QStringLiteral("Company"), fields,
        { { QStringLiteral("<Primary>"), { QStringLiteral("CompanyNo") },
            db::IndexOption::Primary | db::IndexOption::Unique } });
}

} // namespace

/** The fiscal-period rules of the entry screens: the default period of a new document and the
 *  checks when one is stored. */
class tst_FiscalPeriod : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two have to be renamed together.
    void defaultPeriod_data();
    void defaultPeriod();
    void storeChecks_data();
    void storeChecks();
    void warningCancelAbandons();
    void documentChecksNameTheirField();
    void postedDocumentIsNotChecked();
    void settingsFromCompanyRow();
};

// Each half of the default falls back to the date on its own: a configured value other than 0
// wins, otherwise the date's month or year fills in. With only period 7 set, 4 November 2026 gives
// 7/2026; with only year 2004 set, 28 February 2026 gives 2/2004.
void tst_FiscalPeriod::defaultPeriod_data()
{
    QTest::addColumn<int>("pp");
    QTest::addColumn<int>("yyyy");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("year");
    QTest::newRow("both-set") << 3 << 2005 << QDate(2026, 11, 4) << 3 << 2005;
    QTest::newRow("both-empty-from-date") << 0 << 0 << QDate(2026, 11, 4) << 11 << 2026;
    QTest::newRow("period-only") << 7 << 0 << QDate(2026, 11, 4) << 7 << 2026;
    QTest::newRow("year-only") << 0 << 2004 << QDate(2026, 2, 28) << 2 << 2004;
    QTest::newRow("count-date-in-january") << 0 << 0 << QDate(2027, 1, 1) << 1 << 2027;
}

void tst_FiscalPeriod::defaultPeriod()
{
    QFETCH(int, pp);
    QFETCH(int, yyyy);
    QFETCH(QDate, date);
    QFETCH(int, period);
    QFETCH(int, year);
    FiscalSettings s;
    s.defaultPeriodPP = pp;
    s.defaultPeriodYYYY = yyyy;
    // The pure result is compared before a database is requested, so this half does not depend on
    // a backend. The extra parentheses keep the macro from splitting the braced value at its
    // comma.
    QCOMPARE(pantrio::DefaultFiscalPeriod(s, date), (FiscalPeriod { year, period }));

    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(documentDef());
    db::Table doc(*tdb, QStringLiteral("Doc"));
    doc.open();
    // The defaults are written to and read from the appended row while it is still being edited;
    // nothing is posted, so DocID can stay unset.
    doc.append();
    pantrio::SetDefaultFiscalPeriod(s, doc, date);
    QCOMPARE(doc.asInteger(QStringLiteral("GLPeriod")), period);
    QCOMPARE(doc.asInteger(QStringLiteral("GLYear")), year);
}

// The rows pin an order of precedence: missing fiscal year, year before the fiscal year, allowed
// range, then expected range. The first three refuse, the last only asks. A message column is
// empty when that outcome must not occur, and no row fills both, because a refusal has to come
// without a question.
void tst_FiscalPeriod::storeChecks_data()
{
    QTest::addColumn<FiscalSettings>("s");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("refusal"); // empty: stored
    QTest::addColumn<QString>("warning"); // empty: no warning

    const FiscalSettings open = settings(2005, 0, 0, 0, 0, 0, 0, 0, 0);
    // Allowed 2005/01 to 2006/06, expected 2005/03 to 2005/12.
    const FiscalSettings ranged = settings(2005, 2005, 1, 2006, 6, 2005, 3, 2005, 12);

    QTest::newRow("no-fiscal-year")
        << settings(0, 0, 0, 0, 0, 0, 0, 0, 0) << 2005 << 3 << NoYear << "";
    // 1990/01 also lies before the fiscal ranges given here, so the row passes only if the missing
    // year is reported first.
    QTest::newRow("no-fiscal-year-comes-first")
        << settings(0, 2005, 1, 2006, 6, 2005, 3, 2005, 12) << 1990 << 1 << NoYear << "";
    QTest::newRow("prior-year") << open << 2004 << 12 << Prior << "";
    // 2004/12 is below the allowed start 2005/01 as well, yet the prior-year message must win.
    QTest::newRow("prior-year-before-range") << ranged << 2004 << 12 << Prior << "";
    QTest::newRow("empty-bounds-no-limit") << open << 2049 << 12 << ""
                                           << "";
    QTest::newRow("fiscal-year-itself") << open << 2005 << 1 << ""
                                        << "";
    QTest::newRow("inside-both") << ranged << 2005 << 6 << ""
                                 << "";
    // Bounds are inclusive: 2005/03 is the first expected period and raises no question.
    QTest::newRow("on-expected-bounds") << ranged << 2005 << 3 << ""
                                        << "";
    QTest::newRow("on-expected-upper") << ranged << 2005 << 12 << ""
                                       << "";
    // 2005/02 falls between the allowed start 2005/01 and the expected start 2005/03, so it can be
    // stored, but only after a question.
    QTest::newRow("below-expected") << ranged << 2005 << 2 << "" << NotExpected;
    QTest::newRow("above-expected") << ranged << 2006 << 1 << "" << NotExpected;
    // 2006/06 equals the allowed end, so it is not refused, but it is past the expected end
    // 2005/12 and still warns. One period later is refused.
    QTest::newRow("on-allowed-upper-warns") << ranged << 2006 << 6 << "" << NotExpected;
    QTest::newRow("above-allowed") << ranged << 2006 << 7 << NotAllowed << "";
    QTest::newRow("allowed-lower-only")
        << settings(2005, 2005, 6, 0, 0, 0, 0, 0, 0) << 2005 << 5 << NotAllowed << "";
    // An upper bound of 0 must be skipped, not compared: taken as a real limit it would refuse
    // every period, 2040/01 included.
    QTest::newRow("allowed-lower-only-far-future")
        << settings(2005, 2005, 6, 0, 0, 0, 0, 0, 0) << 2040 << 1 << ""
        << "";
    QTest::newRow("allowed-upper-only")
        << settings(2005, 0, 0, 2005, 12, 0, 0, 0, 0) << 2006 << 1 << NotAllowed << "";
    QTest::newRow("expected-upper-only")
        << settings(2005, 0, 0, 0, 0, 0, 0, 2005, 6) << 2005 << 7 << "" << NotExpected;
    // 2005/05 breaks both the allowed start 2005/06 and the expected start 2005/08; only the
    // refusal may appear.
    QTest::newRow("refusal-before-warning")
        << settings(2005, 2005, 6, 0, 0, 2005, 8, 0, 0) << 2005 << 5 << NotAllowed << "";
}

void tst_FiscalPeriod::storeChecks()
{
    QFETCH(FiscalSettings, s);
    QFETCH(int, year);
    QFETCH(int, period);
    QFETCH(QString, refusal);
    QFETCH(QString, warning);
    ui::ScriptedPrompter prompter;
    prompter.queue(Answer::Ok); // a warning answered OK stores
    QString refused;
    try {
        pantrio::CheckFiscalPeriod(s, { year, period }, pantrio::PeriodWarningBox(nullptr));
    } catch (const ui::UserError& e) {
        refused = e.message();
    }
    // On a normal return refused was never assigned, and a null QString compares equal to an empty
    // one, so the same line covers the accepted rows.
    QCOMPARE(refused, refusal);
    // A refused row also takes this branch: it must have asked nothing, although an OK was queued.
    // A row with a warning must ask exactly once.
    if (warning.isEmpty()) {
        QVERIFY(prompter.prompts().isEmpty());
    } else {
        QCOMPARE(prompter.prompts().size(), 1);
        const auto& p = prompter.prompts().first();
        QCOMPARE(p.text, warning);
        QCOMPARE(p.caption, QStringLiteral("Warning"));
        QCOMPARE(p.buttons, ui::Prompter::Buttons::OkCancel);
        QCOMPARE(p.icon, ui::Prompter::Icon::Warning);
    }
}

// Period 2005/02 is below the expected start 2005/03 in every block and no allowed range is set,
// so the outcome depends only on how the question is answered. Each prompter lives in its own
// block, which keeps recorded prompts and queued answers from carrying over.
void tst_FiscalPeriod::warningCancelAbandons()
{
    const FiscalSettings s = settings(2005, 0, 0, 0, 0, 2005, 3, 0, 0);
    {
        ui::ScriptedPrompter prompter; // nothing queued: the default answer, which is Cancel
        QVERIFY_THROWS_EXCEPTION(ui::SilentAbort,
            pantrio::CheckFiscalPeriod(s, { 2005, 2 }, pantrio::PeriodWarningBox(nullptr)));
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.prompts().first().answer, Answer::Cancel);
    }
    {
        ui::ScriptedPrompter prompter;
        prompter.queue(Answer::Cancel);
        QVERIFY_THROWS_EXCEPTION(ui::SilentAbort,
            pantrio::CheckFiscalPeriod(s, { 2005, 2 }, pantrio::PeriodWarningBox(nullptr)));
    }
    {
        // Nobody to ask is no answer to store: abandoned, and nothing is shown.
        ui::ScriptedPrompter prompter;
        QVERIFY_THROWS_EXCEPTION(ui::SilentAbort, pantrio::CheckFiscalPeriod(s, { 2005, 2 }));
        QVERIFY(prompter.prompts().isEmpty());
    }
    {
        // The check hands the warning's text to the screen's question; its yes stores.
        QStringList asked;
        // Returning true is enough for the call to come back without an exception, with no
        // prompter involved.
        pantrio::CheckFiscalPeriod(s, { 2005, 2 }, [&asked](const QString& message) {
            asked << message;
            return true;
        });
        QCOMPARE(asked,
            QStringList {
                pantrio::FiscalPeriodMessage(pantrio::FiscalPeriodVerdict::OutsideExpected) });
    }
}

// One unposted row is reused, with its year and period changed between calls. A year before the
// fiscal year must be blamed on GLYear, a period outside the allowed range on GLPeriod.
void tst_FiscalPeriod::documentChecksNameTheirField()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(documentDef());
    db::Table doc(*tdb, QStringLiteral("Doc"));
    doc.open();
    doc.append();
    doc[QStringLiteral("DocID")].setAsInteger(1);
    ui::ScriptedPrompter prompter;
    const FiscalSettings s = settings(2005, 2005, 3, 0, 0, 0, 0, 0, 0);

    doc[QStringLiteral("GLYear")].setAsInteger(2004);
    doc[QStringLiteral("GLPeriod")].setAsInteger(5);
    try {
        pantrio::CheckDocumentFiscalPeriod(s, doc, pantrio::PeriodWarningBox(nullptr));
        // QFAIL returns from the test function, so the code after the try block runs only when the
        // expected error was caught.
        QFAIL("a year before the fiscal year was stored");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), Prior);
        QCOMPARE(e.fieldName(), QStringLiteral("GLYear"));
        // Compares addresses: the error must refer to this very table object.
        QCOMPARE(e.dataset(), &doc);
    }
    // The year is now acceptable, but 2005/02 is one period short of the allowed start 2005/03,
    // which moves the blame to the period field.
    doc[QStringLiteral("GLYear")].setAsInteger(2005);
    doc[QStringLiteral("GLPeriod")].setAsInteger(2);
    try {
        pantrio::CheckDocumentFiscalPeriod(s, doc, pantrio::PeriodWarningBox(nullptr));
        QFAIL("a period outside the allowed range was stored");
    } catch (const ui::FieldError& e) {
        QCOMPARE(e.message(), NotAllowed);
        QCOMPARE(e.fieldName(), QStringLiteral("GLPeriod"));
    }
    // Empty year and period read as 0, before any fiscal year.
    doc[QStringLiteral("GLYear")].clear();
    doc[QStringLiteral("GLPeriod")].clear();
    QVERIFY_THROWS_EXCEPTION(ui::FieldError,
        pantrio::CheckDocumentFiscalPeriod(s, doc, pantrio::PeriodWarningBox(nullptr)));
    doc[QStringLiteral("GLYear")].setAsInteger(2005);
    doc[QStringLiteral("GLPeriod")].setAsInteger(3);
    // 2005/03 sits exactly on the allowed start, so the call must return normally. The prompter
    // was alive during all four checks and must have recorded no question.
    pantrio::CheckDocumentFiscalPeriod(s, doc, pantrio::PeriodWarningBox(nullptr));
    QVERIFY(prompter.prompts().isEmpty());
}

// The same row is checked twice with only Posted changed. 1990/01 precedes fiscal year 2005, so
// the second call must refuse, which shows that the flag alone let the first one through. The
// warning bounds are 0, so no prompter is needed.
void tst_FiscalPeriod::postedDocumentIsNotChecked()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(documentDef());
    db::Table doc(*tdb, QStringLiteral("Doc"));
    doc.open();
    doc.append();
    doc[QStringLiteral("DocID")].setAsInteger(1);
    doc[QStringLiteral("GLYear")].setAsInteger(1990);
    doc[QStringLiteral("GLPeriod")].setAsInteger(1);
    doc[QStringLiteral("Posted")].setAsBoolean(true);
    pantrio::CheckDocumentFiscalPeriod(
        settings(2005, 2005, 1, 0, 0, 0, 0, 0, 0), doc, pantrio::PeriodWarningBox(nullptr));
    doc[QStringLiteral("Posted")].setAsBoolean(false);
    QVERIFY_THROWS_EXCEPTION(ui::UserError,
        pantrio::CheckDocumentFiscalPeriod(
            settings(2005, 2005, 1, 0, 0, 0, 0, 0, 0), doc, pantrio::PeriodWarningBox(nullptr)));
}

// Reads the settings from an empty table first and then from a partly filled row, so both a
// missing row and missing values are covered.
void tst_FiscalPeriod::settingsFromCompanyRow()
{
    TestDatabase tdb;
    PANTRIO_REQUIRE_DB(tdb);
    tdb.create(companyDef());
    db::Table company(*tdb, QStringLiteral("Company"));
    company.open();
    // No row: everything 0, so a document is refused for want of a fiscal year.
    FiscalSettings s = FiscalSettings::fromCompany(company);
    QCOMPARE(s.fiscalYear, 0);
    QCOMPARE(
        pantrio::JudgeFiscalPeriod(s, { 2005, 1 }), pantrio::FiscalPeriodVerdict::NoFiscalYear);

    company.append();
    company[QStringLiteral("CompanyNo")].setAsInteger(1);
    company[QStringLiteral("FiscalYear")].setAsInteger(2005);
    company[QStringLiteral("DefaultPeriodPP")].setAsInteger(4);
    company[QStringLiteral("EPeriodFromYYYY")].setAsInteger(2005);
    company[QStringLiteral("EPeriodFromPP")].setAsInteger(2);
    company[QStringLiteral("WPeriodToYYYY")].setAsInteger(2005);
    company[QStringLiteral("WPeriodToPP")].setAsInteger(10);
    company.post(); // the other bounds stay empty
    s = FiscalSettings::fromCompany(company);
    QCOMPARE(s.fiscalYear, 2005);
    // A bound is packed as year * 100 + period, so 2005 and 2 give 200502 and plain integer
    // comparison follows calendar order. An empty pair gives 0, which stands for no limit.
    QCOMPARE(s.errorFrom(), 200502);
    QCOMPARE(s.errorTo(), 0);
    QCOMPARE(s.warnFrom(), 0);
    QCOMPARE(s.warnTo(), 200510);
    // DefaultPeriodYYYY was left empty, so the year comes from the date, while the stored period 4
    // replaces August.
    QCOMPARE(pantrio::DefaultFiscalPeriod(s, QDate(2026, 8, 1)), (FiscalPeriod { 2026, 4 }));
    // 200501 is below errorFrom 200502, 200511 is above warnTo 200510, and 200510 itself is
    // accepted, so one row yields three different verdicts.
    QCOMPARE(
        pantrio::JudgeFiscalPeriod(s, { 2005, 1 }), pantrio::FiscalPeriodVerdict::OutsideAllowed);
    QCOMPARE(
        pantrio::JudgeFiscalPeriod(s, { 2005, 11 }), pantrio::FiscalPeriodVerdict::OutsideExpected);
    QCOMPARE(pantrio::JudgeFiscalPeriod(s, { 2005, 10 }), pantrio::FiscalPeriodVerdict::Accepted);
}

// Runs under QCoreApplication without a GUI, so a question has to be answered by a prompter or a
// callback, not a real window. The .moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(tst_FiscalPeriod)
#include "tst_FiscalPeriod.moc"
