/*
 * Builds the Debian package once with CPack and examines it without installing it. initTestCase
 * keeps three views of it: the control data in m_info, the file list in m_contents and the
 * unpacked tree in m_extracted. The tests only read these, so they do not depend on each other.
 * The dependency tests hold the Depends field against what readelf and dpkg say about the unpacked
 * binaries. Where dpkg-deb is absent, the skip in initTestCase covers all the tests.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString BuildDir = QStringLiteral(PANTRIO_BUILD_DIR);
const QString Prefix = QStringLiteral("/opt/brovane");

/** A tool run in the C locale, outside any staging folder. */
ProgramRun run(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A DESTDIR left over from a staged install would redirect the files that cpack gathers.
    env.remove(QStringLiteral("DESTDIR"));
    // The patterns in this test match English output such as "Shared library:", which a translated
    // tool would not print.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return runProgram(program, arguments, env);
}

/** The package names of a Depends field, without versions or alternatives' bars. */
QSet<QString> dependedPackages(const QString& depends)
{
    // For example "libc6 (>= 2.34), a | b" gives libc6, a and b: the text from the bracket on is
    // cut off, and each alternative counts as a dependency.
    QSet<QString> names;
    for (const QString& clause : depends.split(QLatin1Char(','))) {
        for (const QString& alternative : clause.split(QLatin1Char('|')))
            names.insert(alternative.section(QLatin1Char('('), 0, 0).trimmed());
    }
    // An empty field or a trailing comma leaves an empty name, which must not count as a package.
    names.remove(QString());
    return names;
}

} // namespace

/** `cpack -G DEB`: a package that installs the program folder under /opt/brovane with a command
 *  and a menu entry, declares the Debian packages it needs (every library the binaries link and
 *  the drivers and platforms they load), and holds stripped binaries that start. */
class tst_Package : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlFields_data();
    void controlFields();
    void dependsOnWhatTheBinariesLink_data();
    void dependsOnWhatTheBinariesLink();
    void dependsOnWhatIsLoadedAtRunTime_data();
    void dependsOnWhatIsLoadedAtRunTime();
    void contents_data();
    void contents();
    void binariesAreStrippedAndStart();

private:
    QString field(const QString& name) const
    {
        // dpkg-deb -I indents the control fields by one space, hence the blank after "^". The name
        // goes into the pattern as it is, so it must hold no pattern characters. Only the field's
        // first line is captured, and a missing field gives an empty string.
        const QRegularExpression line(
            QStringLiteral("^ %1: (.*)$").arg(name), QRegularExpression::MultilineOption);
        return line.match(m_info).captured(1).trimmed();
    }
    // Takes paths without a leading slash, as QTemporaryDir::filePath accepts relative names only.
    QString extracted(const QString& path) const { return m_extracted.filePath(path); }

    // Kept apart from the unpacked tree, so the search for the built package sees only what cpack
    // put here.
    QTemporaryDir m_out;
    QTemporaryDir m_extracted;
    QString m_deb;
    QString m_info;
    QString m_contents;
};

void tst_Package::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
        QSKIP("dpkg-deb is not installed: the Debian package cannot be built or read here");
    QVERIFY(m_out.isValid() && m_extracted.isValid());
    // -B sends the result to the temporary folder, so an older package lying in the build tree
    // cannot be picked up.
    const ProgramRun pack = run(QStringLiteral(PANTRIO_CPACK),
        { QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
            BuildDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), m_out.path() });
    QVERIFY2(pack.exitCode == 0, qPrintable(pack.out + pack.err));
    const QStringList debs = QDir(m_out.path()).entryList({ QStringLiteral("*.deb") });
    // The tests examine a single file; with several packages it would be open which one they speak
    // of.
    QCOMPARE(debs.size(), 1);
    m_deb = m_out.filePath(debs.first());
    const ProgramRun info = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-I"), m_deb });
    QVERIFY2(info.exitCode == 0, qPrintable(info.err));
    m_info = info.out;
    const ProgramRun contents = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-c"), m_deb });
    QVERIFY2(contents.exitCode == 0, qPrintable(contents.err));
    m_contents = contents.out;
    // -x only unpacks: it needs no root rights, runs no maintainer scripts and leaves the package
    // database alone.
    const ProgramRun extract
        = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-x"), m_deb, m_extracted.path() });
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.err));
}

void tst_Package::controlFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // empty: any value, but present
    QTest::newRow("package") << "Package"
                             << "pantrio";
    QTest::newRow("version") << "Version" << QStringLiteral(PANTRIO_VERSION);
    // Asked from dpkg so that the row fits the machine the test runs on, for example "amd64" on a
    // 64-bit PC.
    const ProgramRun arch = run(QStringLiteral("dpkg"), { QStringLiteral("--print-architecture") });
    QTest::newRow("architecture") << "Architecture" << arch.out.trimmed();
    QTest::newRow("maintainer") << "Maintainer" << QString();
    QTest::newRow("description") << "Description" << QString();
    QTest::newRow("section") << "Section"
                             << "misc";
}

void tst_Package::controlFields()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    const QString actual = field(name);
    // A missing field and a blank one both arrive here as an empty string, so one check serves
    // both.
    QVERIFY2(!actual.isEmpty(), qPrintable(m_info));
    if (!value.isEmpty())
        QCOMPARE(actual, value);
}

void tst_Package::dependsOnWhatTheBinariesLink_data()
{
    QTest::addColumn<QString>("binary");
    QTest::newRow("host") << "bin/brovane";
    QTest::newRow("host-contract") << "bin/libhostapi.so";
    QTest::newRow("plug-in") << "bin/plugins/libpantrio.so";
}

void tst_Package::dependsOnWhatTheBinariesLink()
{
    QFETCH(QString, binary);
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        QSKIP("readelf (binutils) is not installed: the linked libraries cannot be read");
    const QString path = extracted(QStringLiteral("opt/brovane/") + binary);
    const ProgramRun dynamic = run(QStringLiteral("readelf"), { QStringLiteral("-d"), path });
    QCOMPARE(dynamic.exitCode, 0);
    const QSet<QString> depends = dependedPackages(field(QStringLiteral("Depends")));
    // "(NEEDED) Shared library: [libQt6Core.so.6]" yields libQt6Core.so.6. These are the direct
    // links only; what those libraries need in turn is left to their own packages.
    const QRegularExpression needed(
        QStringLiteral("\\(NEEDED\\)\\s+Shared library: \\[([^\\]]+)\\]"));
    // Counts the matches, so that output the pattern does not fit fails at the end instead of
    // passing with nothing checked.
    int libraries = 0;
    for (auto it = needed.globalMatch(dynamic.out); it.hasNext();) {
        const QString library = it.next().captured(1);
        ++libraries;
        // Libraries lying beside the host, such as libhostapi.so, come with the package and have
        // no owner that dpkg could name.
        if (QFileInfo::exists(extracted(QStringLiteral("opt/brovane/bin/")) + library))
            continue; // the package's own
        // The system package that holds this library must be a dependency.
        const ProgramRun owner = run(QStringLiteral("dpkg"), { QStringLiteral("-S"), library });
        // dpkg -S knows installed packages only, so the library must come from a package on this
        // machine.
        QVERIFY2(owner.exitCode == 0, qPrintable(library + QStringLiteral(": ") + owner.err));
        QSet<QString> owners;
        // dpkg -S matches parts of paths, so a search for libx.so.1 also lists libx.so.1.2;
        // comparing the file name keeps exact hits. From "libc6:amd64: /lib/libc.so.6" the text
        // after ": " is the path and the text before the first colon is the package, libc6.
        for (const QString& line : owner.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (QFileInfo(line.section(QStringLiteral(": "), 1)).fileName() == library)
                owners.insert(line.section(QLatin1Char(':'), 0, 0));
        }
        QVERIFY2(!owners.isEmpty(), qPrintable(library + QStringLiteral(" has no package")));
        // One common name is enough, since several packages may list a file of that name.
        QVERIFY2(owners.intersects(depends),
            qPrintable(QStringLiteral("%1 links %2 from %3, which the package does not depend on")
                           .arg(binary, library, QStringList(owners.values()).join(u' '))));
    }
    QVERIFY(libraries > 0);
}

void tst_Package::dependsOnWhatIsLoadedAtRunTime_data()
{
    QTest::addColumn<QString>("package");
    // Qt opens drivers and platform plug-ins by itself at run time, so they never show up as
    // NEEDED entries and have to be listed here by hand.
    QTest::newRow("sqlite-driver") << "libqt6sql6-sqlite";
    QTest::newRow("postgresql-driver") << "libqt6sql6-psql";
    QTest::newRow("platforms") << "qt6-qpa-plugins";
}

void tst_Package::dependsOnWhatIsLoadedAtRunTime()
{
    QFETCH(QString, package);
    QVERIFY2(dependedPackages(field(QStringLiteral("Depends"))).contains(package),
        qPrintable(field(QStringLiteral("Depends"))));
}

void tst_Package::contents_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("host") << "./opt/brovane/bin/brovane";
    QTest::newRow("host-contract") << "./opt/brovane/bin/libhostapi.so";
    QTest::newRow("plug-in") << "./opt/brovane/bin/plugins/libpantrio.so";
    QTest::newRow("help") << "./opt/brovane/bin/help/Qorm/index.html";
    // The listing prints a symbolic link as "name -> target", so this row checks the target as
    // well as the name.
    QTest::newRow("command") << "./usr/bin/brovane -> /opt/brovane/bin/brovane";
    QTest::newRow("menu-entry") << "./usr/share/applications/brovane.desktop";
}

void tst_Package::contents()
{
    QFETCH(QString, entry);
    QVERIFY2(m_contents.contains(entry), qPrintable(m_contents));
    // Nothing else outside the program folder, and nothing of the build.
    for (const QString& line : m_contents.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QVERIFY2(!line.contains(BuildDir), qPrintable(line));
        // The blank before "./" ties the match to the start of the name column. Lines ending in
        // "/" are folders and are let through, because parents such as ./usr/share/ are listed
        // too.
        QVERIFY2(line.contains(QLatin1String(" ./opt/brovane/"))
                || line.contains(QLatin1String(" ./usr/bin/brovane"))
                || line.contains(QLatin1String(" ./usr/share/applications/brovane.desktop"))
                || line.endsWith(QLatin1String("/")),
            qPrintable(line));
    }
    const QString desktop = extracted(QStringLiteral("usr/share/applications/brovane.desktop"));
    // The listing shows names only, so the menu entry's text is read from the unpacked copy. It
    // must name the final place under /opt, not the temporary one.
    QFile file(desktop);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Exec=/opt/brovane/bin/brovane"));
}

void tst_Package::binariesAreStrippedAndStart()
{
    const QString plugin = extracted(QStringLiteral("opt/brovane/bin/plugins/libpantrio.so"));
    // Without readelf only this half is left out; the start of the host is still tested.
    if (!QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty()) {
        const ProgramRun sections
            = run(QStringLiteral("readelf"), { QStringLiteral("-S"), plugin });
        QVERIFY(!sections.out.contains(QLatin1String(".debug_info")));
    }
    // The extracted host starts from where it lies (its own libraries found beside it).
    const ProgramRun help
        = run(extracted(QStringLiteral("opt/brovane/bin/brovane")), { QStringLiteral("--help") });
    // Exit code 0 shows that the loader found the libraries; the option text shows that the host
    // got as far as printing its help.
    QVERIFY2(help.exitCode == 0, qPrintable(help.err));
    QVERIFY2(help.out.contains(QLatin1String("--vnc")), qPrintable(help.out));
}

QTEST_GUILESS_MAIN(tst_Package)
#include "tst_Package.moc"
