#include "platform/os/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

/** The host's plain ini file: keys with spaces as written, other content kept. */
class tst_IniFile : public QObject {
    Q_OBJECT
private slots:
    void readsKeysWithSpacesIgnoringCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
        writeAll(path,
            "; Brovane settings\r\n[Companies]\r\nSample Data = C:\\Prog\\Data \r\n"
            "\r\n[General]\r\nDialerPort=com2\r\nEmpty=\r\n");
        const os::IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")),
            QStringLiteral("C:\\Prog\\Data"));
        QCOMPARE(ini.readString(QStringLiteral("companies"), QStringLiteral("sample data")),
            QStringLiteral("C:\\Prog\\Data"));
        QCOMPARE(ini.readString(QStringLiteral("General"), QStringLiteral("DialerPort")),
            QStringLiteral("com2"));
        QCOMPARE(
            ini.readString(QStringLiteral("General"), QStringLiteral("Empty"), QStringLiteral("x")),
            QString());
        QCOMPARE(ini.readString(
                     QStringLiteral("General"), QStringLiteral("Sample Data"), QStringLiteral("x")),
            QStringLiteral("x"));
        QVERIFY(ini.keyExists(QStringLiteral("General"), QStringLiteral("Empty")));
        QVERIFY(!ini.keyExists(QStringLiteral("Other"), QStringLiteral("Empty")));
    }

    void missingFileReadsDefaults()
    {
        QTemporaryDir dir;
        const os::IniFile ini(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(ini.readString(QStringLiteral("General"), QStringLiteral("DialerPort"),
                     QStringLiteral("com1")),
            QStringLiteral("com1"));
    }

    void writeChangesOnlyItsLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
        writeAll(path,
            "; Brovane settings\r\n[Companies]\r\nSample Data=\r\nOther Key=kept\r\n"
            "\r\n[General]\r\nDialerPort=com2\r\n");
        os::IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("Companies"), QStringLiteral("Sample Data"),
            QStringLiteral("/opt/brovane/Data")));
        QCOMPARE(readAll(path),
            QByteArray("; Brovane settings\r\n[Companies]\r\nSample Data=/opt/brovane/Data\r\n"
                       "Other Key=kept\r\n\r\n[General]\r\nDialerPort=com2\r\n"));
    }

    void writeAddsKeyToItsSectionAndNewSectionsAtTheEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
        writeAll(path, "[Companies]\nSample Data=x\n\n[Other]\nA=1\n");
        os::IniFile ini(path);
        QVERIFY(ini.writeString(
            QStringLiteral("Companies"), QStringLiteral("Last Company"), QStringLiteral("y")));
        QVERIFY(ini.writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com3")));
        QCOMPARE(readAll(path),
            QByteArray("[Companies]\nSample Data=x\nLast Company=y\n\n[Other]\nA=1\n"
                       "\n[General]\nDialerPort=com3\n"));
    }

    void writeCreatesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
        os::IniFile ini(path);
        QVERIFY(ini.writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com4")));
#ifdef Q_OS_WIN
        QCOMPARE(readAll(path), QByteArray("[General]\r\nDialerPort=com4\r\n"));
#else
        QCOMPARE(readAll(path), QByteArray("[General]\nDialerPort=com4\n"));
#endif
        QCOMPARE(ini.readString(QStringLiteral("General"), QStringLiteral("DialerPort")),
            QStringLiteral("com4"));
    }

    void unwritableFolderFailsAndChangesNothing()
    {
        const os::IniFile probe(QStringLiteral("/proc/no-such-folder/Qorm.ini"));
        os::IniFile ini(probe.path());
        QVERIFY(!ini.writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com1")));
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
