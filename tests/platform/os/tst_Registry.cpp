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
    void init()
    {
        // The settings folder is the test's own (set by the test runner); start each case empty.
        m_config.setPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        QDir(m_config.filePath(QStringLiteral("DBIsam"))).removeRecursively();
        QFile::remove(m_config.filePath(QStringLiteral("Blocked")));
    }

    void missingKeyReadsEmptyAndCreatesNothing()
    {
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
        QCOMPARE(os::Registry::readString(alias, QStringLiteral("Brovane")), QString());
        QCOMPARE(os::Registry::readString(
                     QStringLiteral("\\Software\\DBIsam\\Server IP"), QStringLiteral("Bro Vane")),
            QString());
    }

    void emptyValueIsFound()
    {
        const QString mode = QStringLiteral("\\Software\\DBIsam\\Mode");
        QVERIFY(os::Registry::writeString(mode, QStringLiteral("Brovane"), QString()));
        bool found = false;
        QCOMPARE(os::Registry::readString(mode, QStringLiteral("Brovane"), &found), QString());
        QVERIFY(found);
        QVERIFY(os::Registry::removeValue(mode, QStringLiteral("Brovane")));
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
        QCOMPARE(os::Registry::readString(
                     QStringLiteral("\\Software\\Blocked\\Mode"), QStringLiteral("Brovane")),
            QString());
    }

    void pathWithoutKeyIsRefused()
    {
        QVERIFY(!os::Registry::writeString(
            QStringLiteral("\\"), QStringLiteral("Brovane"), QStringLiteral("x")));
        QCOMPARE(os::Registry::readString(QString(), QStringLiteral("Brovane")), QString());
    }

private:
    QDir m_config;
};

QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_Registry.moc"
