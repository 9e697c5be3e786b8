/*
 * Installs the build tree once into a temporary root, then checks the result from outside, by
 * looking at files and by running programs. initTestCase fills m_root and the later tests reach it
 * through installed(), so a failed install stops the whole run. Qt Test calls the slots in the
 * order of their declaration, those with a _data function once per row. The last test starts the
 * installed host three times with one shared home folder and then reads the database it left with
 * a connection of its own.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fixed when the test is compiled. BuildDir is what gets installed and also the text that must not
// turn up in the installed binaries' dynamic section.
const QString BuildDir = QStringLiteral(PANTRIO_BUILD_DIR);
const QString SourceDir = QStringLiteral(PANTRIO_SOURCE_DIR);
// Absolute, because the staging root is put in front of it: with the root /tmp/x the host lands in
// /tmp/x/opt/brovane/bin/brovane.
const QString Prefix = QStringLiteral("/opt/brovane");

ProgramRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    return runProgram(program, arguments, env);
}

/** An environment with nothing of the build tree in it: the installed program has to find its
 *  libraries and plug-ins by itself. */
QProcessEnvironment cleanEnvironment(const QString& configHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables could lead the program back to the build tree or change what it logs, which
    // would hide a library or plug-in that the install left out.
    for (const char* name : { "LD_LIBRARY_PATH", "QT_PLUGIN_PATH", "DESTDIR", "QT_LOGGING_RULES" })
        env.remove(QLatin1String(name));
    // Settings written by one run are found by the next one given the same folder, and the user's
    // own settings stay untouched.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // Lets the host open windows and take pictures on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

/** `cmake --install` into a temporary root: the program folder is complete, holds no path of the
 *  build tree, and the installed host loads its plug-in, opens a database with it and finds its
 *  help. */
class tst_Install : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void everyHelpPageIsInstalled();
    void runPathsAreRelative_data();
    void runPathsAreRelative();
    void installedHostRunsThePlugin();

private:
    QString installed(const QString& path) const
    {
        // Only builds the path; whether anything is there is for the caller to check.
        return m_root.path() + Prefix + QLatin1Char('/') + path;
    }

    QTemporaryDir m_root;
};

void tst_Install::initTestCase()
{
    // A failure in initTestCase keeps Qt Test from running the other slots, so they need not check
    // the root again.
    QVERIFY(m_root.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake prepends DESTDIR to the absolute prefix, so nothing is written to the real /opt.
    env.insert(QStringLiteral("DESTDIR"), m_root.path());
    const ProgramRun install = run(QStringLiteral(PANTRIO_CMAKE),
        { QStringLiteral("--install"), BuildDir, QStringLiteral("--prefix"), Prefix }, env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

void tst_Install::layout_data()
{
    QTest::addColumn<QString>("path");
    // False means that the permission is not looked at, not that the file must lack it.
    QTest::addColumn<bool>("executable");
    QTest::newRow("host") << "bin/brovane" << true;
    QTest::newRow("host-contract") << "bin/libhostapi.so" << false;
    QTest::newRow("plug-in") << "bin/plugins/libpantrio.so" << false;
    QTest::newRow("help-contents") << "bin/help/Qorm/index.html" << false;
    QTest::newRow("help-style") << "bin/help/Qorm/help.css" << false;
}

void tst_Install::layout()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    if (executable)
        QVERIFY(file.isExecutable());
    // Nothing is placed outside the program's folder by a plain install.
    QVERIFY(!QFileInfo::exists(m_root.filePath(QStringLiteral("usr"))));
}

void tst_Install::everyHelpPageIsInstalled()
{
    const QDir source(SourceDir + QStringLiteral("/help/Qorm"));
    const QStringList pages = source.entryList({ QStringLiteral("*.html") }, QDir::Files);
    // Without a lower bound, an empty or misplaced source folder would let the loop below pass
    // with nothing compared.
    QVERIFY(pages.size() > 10);
    for (const QString& page : pages) {
        QVERIFY2(QFileInfo::exists(installed(QStringLiteral("bin/help/Qorm/") + page)),
            qPrintable(page));
    }
    QVERIFY(!QFileInfo::exists(installed(QStringLiteral("bin/help/CMakeLists.txt"))));
}

void tst_Install::runPathsAreRelative_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("host") << "bin/brovane";
    QTest::newRow("host-contract") << "bin/libhostapi.so";
    QTest::newRow("plug-in") << "bin/plugins/libpantrio.so";
}

void tst_Install::runPathsAreRelative()
{
    QFETCH(QString, path);
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    // Skips the current row only; the tests that need no readelf still run.
    if (readelf.isEmpty())
        QSKIP("readelf (binutils) is not installed: the run paths cannot be read");
    const ProgramRun dynamic = run(readelf, { QStringLiteral("-d"), installed(path) },
        QProcessEnvironment::systemEnvironment());
    QCOMPARE(dynamic.exitCode, 0);
    // Takes the list between the brackets: "(RUNPATH) Library runpath: [$ORIGIN:$ORIGIN/..]" gives
    // "$ORIGIN:$ORIGIN/..", which the loop splits into two folders. The older RPATH form matches
    // too.
    const QRegularExpression entry(
        QStringLiteral("\\((?:RUNPATH|RPATH)\\)\\s+Library r(?:un)?path: \\[([^\\]]*)\\]"));
    // A binary without a run path has no match and passes. An empty one, "[]", splits into a
    // single empty folder and fails.
    for (auto it = entry.globalMatch(dynamic.out); it.hasNext();) {
        for (const QString& dir : it.next().captured(1).split(QLatin1Char(':'))) {
            QVERIFY2(dir.startsWith(QLatin1String("$ORIGIN")),
                qPrintable(path + QStringLiteral(" looks for libraries in ") + dir));
        }
    }
    QVERIFY2(!dynamic.out.contains(BuildDir), qPrintable(dynamic.out));
}

void tst_Install::installedHostRunsThePlugin()
{
    // Holds the settings, the data folder and the picture, so the three runs share their state and
    // it is all removed at the end.
    QTemporaryDir home;
    const QProcessEnvironment env = cleanEnvironment(home.path());
    const QString host = installed(QStringLiteral("bin/brovane"));
    const QString data = home.filePath(QStringLiteral("data"));

    // The order matters: the first run makes the data, the second selects it, and the session
    // below is not told the folder again, so it relies on both.
    const ProgramRun sample = run(host, { QStringLiteral("--create-sample"), data }, env);
    QVERIFY2(sample.exitCode == 0, qPrintable(sample.err));
    const ProgramRun point = run(host, { QStringLiteral("--use-database"), data }, env);
    QVERIFY2(point.exitCode == 0, qPrintable(point.err));

    // Open the module from the host's menu, ask for the help contents, take a picture, end.
    QProcessEnvironment traced = env;
    // The checks below read trace lines from the error output. cleanEnvironment removed this
    // variable, so it is set again for this run alone.
    traced.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("pantrio.trace.debug=true"));
    const QString shot = home.filePath(QStringLiteral("shot.png"));
    const ProgramRun session = run(host,
        { QStringLiteral("--open-module"), QStringLiteral("Pantrio"), QStringLiteral("--click"),
            QStringLiteral("mnuHelpTopics"), QStringLiteral("--screenshot"), shot,
            QStringLiteral("--quit-after-screenshot") },
        traced);
    QVERIFY2(session.exitCode == 0, qPrintable(session.err));
    // An exit code of 0 is not enough: a line that starts with "brovane: " fails the test even if
    // the session ended normally.
    const QStringList hostComplaints
        = session.err.split(QLatin1Char('\n'))
              .filter(QRegularExpression(QStringLiteral("^brovane: ")));
    QVERIFY2(hostComplaints.isEmpty(), qPrintable(hostComplaints.join(QLatin1Char('\n'))));
    QVERIFY2(session.err.contains(QLatin1String("About to show FormPantrioSystem modally...")),
        qPrintable(session.err));
    // The full path is compared, so help found in the source or build tree would not pass.
    const QString contents = installed(QStringLiteral("bin/help/Qorm/index.html"));
    QVERIFY2(session.err.contains(QStringLiteral("Help Qorm.hlp topic 0: ") + contents),
        qPrintable(session.err));
    // QFileInfo gives size 0 for a missing file, so this covers both no picture and an empty one.
    QVERIFY(QFileInfo(shot).size() > 0);

    // The plug-in made its tables in the database it was pointed at.
    {
        // The inner block ends the life of db before removeDatabase is called; Qt warns about a
        // connection still in use otherwise.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(data + QStringLiteral("/Brovane.db"));
        // SQLite creates a missing file on opening, so the proof lies in the table names checked
        // next.
        QVERIFY(db.open());
        const QStringList tables = db.tables();
        for (const char* table : { "Item", "ItemType", "IBalance", "IHist", "ItemCtl" })
            QVERIFY2(tables.contains(QLatin1String(table), Qt::CaseInsensitive), table);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_Install.moc"
