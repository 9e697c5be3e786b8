/*
 * Runs os::IniFile against real files in temporary folders and checks both what it reads and the
 * exact bytes it leaves on disk. A typical case writes raw bytes with writeAll, builds an IniFile
 * on that path, calls it, then compares the whole file through readAll. Comparing whole files is
 * what catches damage to comments, blank lines, line ends or encoding outside the edited line. The
 * cases share no state, since the folder is created anew in each case that needs one and is
 * deleted when it goes out of scope.
 */
#include "platform/os/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives an empty array, so a missing file and an empty one look
    // alike to the caller.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // The QFile closes when the helper returns, which puts the bytes on disk before the caller
    // builds its IniFile. QVERIFY expands to a plain return on failure, so the helper has to stay
    // void.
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
        // The space after Data is deliberate: the value must come back without it, and without the
        // spaces around the equals sign.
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
        // A key that is present but empty beats the default: the result is an empty string, not x.
        QCOMPARE(
            ini.readString(QStringLiteral("General"), QStringLiteral("Empty"), QStringLiteral("x")),
            QString());
        // Sample Data exists under Companies but not under General, so the lookup must stay inside
        // its section and fall back to x.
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
        // The value is filled in on its own line; the key after it, the comment and the CRLF ends
        // stay byte for byte.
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
        // The new key belongs after the last entry of Companies but before the blank line that
        // separates it from Other.
        QVERIFY(ini.writeString(
            QStringLiteral("Companies"), QStringLiteral("Last Company"), QStringLiteral("y")));
        // General does not exist yet, so it is appended behind a blank line. The same object does
        // both writes, and the second must keep the result of the first.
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
        // With no existing file to copy line ends from, the platform's own are expected, and no
        // blank line precedes the first section.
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

    // Qt Test calls this function first, then runs writeKeepsTheFileEncoding once for each row.
    // Column names and types must match the QFETCH calls there.
    void writeKeepsTheFileEncoding_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // "Café Soleil=C:\Données\Café" as the host writes it, in the Windows code page.
        const QByteArray latin1Entry = "Caf\xE9 Soleil=C:\\Donn\xE9"
                                       "es\\Caf\xE9\r\n";
        // The byte E9 followed by a space is not valid UTF-8, so the file has to be taken as
        // Latin-1 and its accented line copied unchanged.
        QTest::newRow("latin-1-lines-kept")
            << QByteArray("[Companies]\r\n" + latin1Entry + "Sample Data=\r\n")
            << QStringLiteral("C:\\Prog\\Data")
            << QByteArray("[Companies]\r\n" + latin1Entry + "Sample Data=C:\\Prog\\Data\r\n");
        // The ë in the value becomes the single byte EB here; the next row expects the two bytes
        // C3 AB for the same value.
        QTest::newRow("latin-1-value-written-in-latin-1")
            << QByteArray("[Companies]\r\n" + latin1Entry) << QStringLiteral("/home/zo\u00EB/Data")
            << QByteArray("[Companies]\r\n" + latin1Entry + "Sample Data=/home/zo\xEB/Data\r\n");
        QTest::newRow("utf-8-stays-utf-8")
            << QByteArray("[Companies]\nCaf\xC3\xA9 Soleil=/srv/Caf\xC3\xA9\n")
            << QStringLiteral("/home/zo\u00EB/Data")
            << QByteArray("[Companies]\nCaf\xC3\xA9 Soleil=/srv/Caf\xC3\xA9\n"
                          "Sample Data=/home/zo\xC3\xAB/Data\n");
        // The three leading bytes must not hide the section header, or Companies would be added a
        // second time at the end.
        QTest::newRow("byte-order-mark-kept")
            << QByteArray("\xEF\xBB\xBF[Companies]\nSample Data=\n") << QStringLiteral("/srv/Data")
            << QByteArray("\xEF\xBB\xBF[Companies]\nSample Data=/srv/Data\n");
        // The last line has no end, so it must gain one before the key is added, or the two would
        // run together. The lone LF after com2 stays, while the added ends are CRLF.
        QTest::newRow("mixed-line-ends-and-no-last-line-end-kept")
            << QByteArray("[General]\r\nDialerPort=com2\n[Companies]\r\nLast=x")
            << QStringLiteral("/srv/Data")
            << QByteArray("[General]\r\nDialerPort=com2\n[Companies]\r\nLast=x\r\n"
                          "Sample Data=/srv/Data\r\n");
    }

    void writeKeepsTheFileEncoding()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
        writeAll(path, before);
        os::IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("Companies"), QStringLiteral("Sample Data"), value));
        QCOMPARE(readAll(path), after);
        QCOMPARE(ini.readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")), value);
    }

    void latin1FileReadsItsAccents()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
        // The literal is split after E9 because a hex escape takes in any hex digits that follow,
        // and the next letter, e, is one.
        writeAll(path,
            "[Companies]\r\nCaf\xE9 Soleil=C:\\Donn\xE9"
            "es\\Caf\xE9\r\n");
        const os::IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("Companies"), QStringLiteral("Caf\u00E9 Soleil")),
            QStringLiteral("C:\\Donn\u00E9es\\Caf\u00E9"));
    }

    void valueBeyondLatin1RefusedInALatin1File()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
        const QByteArray before = "[Companies]\r\nCaf\xE9=1\r\n";
        writeAll(path, before);
        os::IniFile ini(path);
        // The two Japanese characters have no Latin-1 byte. The write must report failure rather
        // than store substitutes or convert the file, so the bytes are compared again afterwards.
        QVERIFY(!ini.writeString(QStringLiteral("Companies"), QStringLiteral("Sample Data"),
            QStringLiteral("/srv/\u65E5\u672C/Data")));
        QCOMPARE(readAll(path), before);
    }

    void unwritableFolderFailsAndChangesNothing()
    {
        // On Linux, /proc accepts no new folders, even from root, so the write fails whatever
        // rights the test runs with.
        const os::IniFile probe(QStringLiteral("/proc/no-such-folder/Qorm.ini"));
        os::IniFile ini(probe.path());
        QVERIFY(!ini.writeString(
            QStringLiteral("General"), QStringLiteral("DialerPort"), QStringLiteral("com1")));
    }
};

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
