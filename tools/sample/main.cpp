// pantrio-sample: makes the living sample (a kitchen's first three months with Pantrio) in the
// database the installation values name, or in a folder it points the installation at first.

#include "host/Installation.h"
#include "tools/sample/LivingSample.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <cstdio>
#include <exception>

// Turns the command line into one call of makeLivingSample() and its outcome into a line of text
// and an exit code. The date and the folder count are checked before the installation is pointed
// anywhere, so a mistyped date changes nothing on disk. The folder has to be settled before the
// sample is made, since the call receives only the date. Exit code 0 covers both a sample made and
// one declined with a reason, 2 a bad date or too many folders, and 1 a folder that can't be used
// or an exception.
int main(int argc, char* argv[])
{
    // Nothing is shown; the program's screens code still wants a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // by now; a value set by the caller is kept.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brovane"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brovane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Makes Pantrio's living sample: a kitchen's three months of receipts, "
                       "usage, adjustments and a count, in the database the installation names "
                       "(or in <folder>, which it points the installation at first). A database "
                       "that holds inventory data already is left as it is."));
    parser.addHelpOption();
    const QCommandLineOption todayOption(QStringLiteral("today"),
        QStringLiteral("Make the sample as if today were <date> (yyyy-MM-dd)."),
        QStringLiteral("date"));
    parser.addOption(todayOption);
    parser.addPositionalArgument(QStringLiteral("folder"),
        QStringLiteral("An SQLite database folder (made when missing) to point the installation "
                       "at, as brovane --use-database does."),
        QStringLiteral("[folder]"));
    // Ends the program itself on --help or an unknown option.
    parser.process(app);

    QDate today = QDate::currentDate();
    if (parser.isSet(todayOption)) {
        // A day that doesn't exist, such as 2023-02-30, gives an invalid date just as unreadable
        // text does.
        today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
        if (!today.isValid()) {
            std::fprintf(stderr, "pantrio-sample: %s is not a date (yyyy-MM-dd)\n",
                qPrintable(parser.value(todayOption)));
            return 2;
        }
    }
    const QStringList folders = parser.positionalArguments();
    // showHelp() exits and doesn't return, so below this there is at most one folder.
    if (folders.size() > 1)
        parser.showHelp(2);
    if (!folders.isEmpty()) {
        const QString folder = folders.front();
        // mkpath() also succeeds when the folder exists already; if it fails, the installation is
        // not touched.
        if (!QDir().mkpath(folder) || !host::useDatabaseFolder(folder)) {
            std::fprintf(stderr, "pantrio-sample: cannot use %s\n", qPrintable(folder));
            return 1;
        }
    }

    try {
        const sample::SampleOutcome outcome = sample::makeLivingSample(today);
        if (!outcome.made) {
            std::printf("pantrio-sample: %s\n", qPrintable(outcome.reason));
            return 0;
        }
        // front() and back() need at least one period, so they are read only once made is known to
        // be true.
        const pantrio::FiscalPeriod& from = outcome.periods.front();
        const pantrio::FiscalPeriod& to = outcome.periods.back();
        std::printf("pantrio-sample: %d items, %d vendors, %d receipts (one waiting to be posted), "
                    "%d adjustments, %d usage documents, %d history rows, periods %d/%d to "
                    "%d/%d\n",
            outcome.items, outcome.vendors, outcome.receipts, outcome.adjustments,
            outcome.usageDocuments, outcome.historyRows, from.period, from.year, to.period,
            to.year);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pantrio-sample: %s\n", e.what());
        return 1;
    }
}
