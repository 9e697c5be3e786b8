/*
 * Checks os::Registry by storing values under registry-style paths and looking at the settings
 * files behind them. A path such as \Software\DBIsam\Alias ends up in DBIsam/Alias.conf below the
 * configuration folder, with the value name as a key in that file. Some cases go through
 * writeString and readString, while the comma cases write the file by hand to imitate a user's
 * edit. The cases share that folder through m_config, so init has to clear it before each one.
 */
#include "platform/os/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

/** The current user's installation values. The test runs with a config folder of its own. */
class tst_Registry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot of this name before each test function and each data row.
    void init()
    {
        // The settings folder is the test's own (set by the test runner); start each case empty.
        m_config.setPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        // This deletes whatever DBIsam folder it finds, so the runner must redirect the
        // configuration location before the test starts.
        QDir(m_config.filePath(QStringLiteral("DBIsam"))).removeRecursively();
        // Blocked is a plain file left by keyThatCannotBeOpenedRefusesTheWrite, so it needs a file
        // removal of its own.
        QFile::remove(m_config.filePath(QStringLiteral("Blocked")));
    }

    void missingKeyReadsEmptyAndCreatesNothing()
    {
        // Starting from true proves that readString itself clears the flag for a missing value.
        bool found = true;
        QCOMPARE(os::Registry::readString(
                     QStringLiteral("\\Software\\DBIsam\\Mode"), QStringLiteral("Brovane"), &found),
            QString());
        QVERIFY(!found);
        QVERIFY(!QFileInfo::exists(m_config.filePath(QStringLiteral("DBIsam"))));
    }

    void writtenValueReadsBack()
    {
        QVERIFY(os::Registry::writeString(QStringLiteral("\\Software\\DBIsam\\Alias"),
            QStringLiteral("Brovane"), QStringLiteral("/data/brovane")));
        bool found = false;
        QCOMPARE(os::Registry::readString(QStringLiteral("\\Software\\DBIsam\\Alias"),
                     QStringLiteral("Brovane"), &found),
            QStringLiteral("/data/brovane"));
        QVERIFY(found);
        // The sub-key is the application's store of organisation "DBIsam".
        QVERIFY(QFileInfo::exists(m_config.filePath(QStringLiteral("DBIsam/Alias.conf"))));
    }

    void valueNamesWithSpacesAndSubKeysStayApart()
    {
        const QString alias = QStringLiteral("\\Software\\DBIsam\\Alias");
        QVERIFY(
            os::Registry::writeString(alias, QStringLiteral("Bro Vane"), QStringLiteral("two")));
        QCOMPARE(
            os::Registry::readString(alias, QStringLiteral("Bro Vane")), QStringLiteral("two"));
        // Dropping the space from the name must not find the same value, and neither must the full
        // name under another sub-key.
        QCOMPARE(os::Registry::readString(alias, QStringLiteral("Brovane")), QString());
        QCOMPARE(os::Registry::readString(
                     QStringLiteral("\\Software\\DBIsam\\Server IP"), QStringLiteral("Bro Vane")),
            QString());
    }

    // QSettings takes an unquoted comma in an ini value as a list separator, so a path typed by
    // hand would not come back as one string without extra care. These rows expect the whole text.
    void valueTypedWithCommasReadsWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("comma-and-space")
            << "Brovane" << QByteArray("Brovane=/data/Smith, Jones") << "/data/Smith, Jones";
        QTest::newRow("comma-only") << "Brovane" << QByteArray("Brovane=/data/a,b") << "/data/a,b";
        // The space in the name is stored as %20, and the space at the end of the line is dropped
        // from the value.
        QTest::newRow("name-with-space")
            << "Bro Vane" << QByteArray("Bro%20Vane=/srv/Smith, Jones ") << "/srv/Smith, Jones";
        QTest::newRow("accented") << "Brovane" << QByteArray("Brovane=/srv/Caf\xC3\xA9, Bar")
                                  << QStringLiteral("/srv/Caf\u00E9, Bar");
        // After C++ escaping the file holds C:\\Data\\A, B with doubled backslashes, and each pair
        // reads back as one.
        QTest::newRow("escaped-backslash-kept")
            << "Brovane" << QByteArray("Brovane=C:\\\\Data\\\\A, B") << "C:\\Data\\A, B";
        QTest::newRow("quoted-as-the-store-writes")
            << "Brovane" << QByteArray("Brovane=\"/data/Smith, Jones\"") << "/data/Smith, Jones";
    }

    void valueTypedWithCommasReadsWhole()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        // init has removed the folder, and QFile does not create missing parent folders.
        QVERIFY(m_config.mkpath(QStringLiteral("DBIsam")));
        QFile file(m_config.filePath(QStringLiteral("DBIsam/Alias.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The Other line also contains a comma, which shows that reading stops at the end of the
        // wanted line.
        file.write("[General]\n" + line + "\nOther=1, 2\n");
        // Closing flushes the buffered bytes so that readString finds them on disk.
        file.close();
        bool found = false;
        QCOMPARE(
            os::Registry::readString(QStringLiteral("\\Software\\DBIsam\\Alias"), name, &found),
            value);
        QVERIFY(found);
    }

    void valueWrittenWithCommasReadsBack()
    {
        const QString alias = QStringLiteral("\\Software\\DBIsam\\Alias");
        // Comma, backslash and quotes together test that writing escapes exactly what reading
        // undoes.
        const QString folder = QStringLiteral("/data/Smith, Jones \\ \"Partners\"");
        QVERIFY(os::Registry::writeString(alias, QStringLiteral("Brovane"), folder));
        QCOMPARE(os::Registry::readString(alias, QStringLiteral("Brovane")), folder);
    }

    void emptyValueIsFound()
    {
        const QString mode = QStringLiteral("\\Software\\DBIsam\\Mode");
        QVERIFY(os::Registry::writeString(mode, QStringLiteral("Brovane"), QString()));
        bool found = false;
        QCOMPARE(os::Registry::readString(mode, QStringLiteral("Brovane"), &found), QString());
        QVERIFY(found);
        QVERIFY(os::Registry::removeValue(mode, QStringLiteral("Brovane")));
        // found is still true from the read above, so the check below passes only if this call
        // resets it.
        os::Registry::readString(mode, QStringLiteral("Brovane"), &found);
        QVERIFY(!found);
    }

    void keyThatCannotBeOpenedRefusesTheWrite()
    {
        // A plain file where the organisation's folder belongs: nothing can be created there.
        QVERIFY(m_config.mkpath(QStringLiteral(".")));
        QFile blocker(m_config.filePath(QStringLiteral("Blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!os::Registry::writeString(QStringLiteral("\\Software\\Blocked\\Mode"),
            QStringLiteral("Brovane"), QStringLiteral("F")));
        // The refused value must not be served from memory either.
        QCOMPARE(os::Registry::readString(
                     QStringLiteral("\\Software\\Blocked\\Mode"), QStringLiteral("Brovane")),
            QString());
    }

    void pathWithoutKeyIsRefused()
    {
        // A lone backslash names neither an organisation nor a sub-key, so there is no file to
        // write to.
        QVERIFY(!os::Registry::writeString(
            QStringLiteral("\\"), QStringLiteral("Brovane"), QStringLiteral("x")));
        QCOMPARE(os::Registry::readString(QString(), QStringLiteral("Brovane")), QString());
    }

private:
    // Set again by init before each case; file names in the tests are resolved against it.
    QDir m_config;
};

QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_Registry.moc"
