// The host's ini file (os::IniFile) as any program may have left it: the input is the file's
// bytes. What must hold: reading never crashes; writing "Sample Data" in [Companies] keeps every
// other line's bytes (whatever their encoding and line ends) and the value reads back; a second
// write of the same value changes nothing.
#include "platform/os/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "ini file: %s\n", what);
    std::abort();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/** The lines of bytes without their line ends and the byte-order mark. Carriage returns at a
 *  line's end are dropped however many there are: a last line without "\n" keeps its bytes
 *  and gets the file's line end when a line is added after it, which may be "\r\n". */
QList<QByteArray> linesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QList<QByteArray> lines = bytes.split('\n');
    if (bytes.endsWith('\n') || bytes.isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines) {
        while (l.endsWith('\r'))
            l.chop(1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Qorm.ini"));
    const QByteArray before(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("the test file cannot be written");
        f.write(before);
    }
    os::IniFile ini(path);
    ini.readString(QStringLiteral("Companies"), QStringLiteral("Sample Data"));
    ini.readString(QStringLiteral("General"), QStringLiteral("DialerPort"));
    ini.keyExists(QStringLiteral("Caf\u00E9 Soleil"), QStringLiteral("x"));

    const QString value = QStringLiteral("C:\\Prog\\Data");
    if (!ini.writeString(QStringLiteral("Companies"), QStringLiteral("Sample Data"), value))
        fail("an ASCII value could not be written");
    const QByteArray after = readAll(path);
    if (ini.readString(QStringLiteral("Companies"), QStringLiteral("Sample Data")) != value)
        fail("the written value does not read back");

    // The lines of the file before are all still there, byte for byte, but for the one line
    // written: it replaced a line, or was inserted, or came at the end with its section.
    const QList<QByteArray> old = linesOf(before);
    const QList<QByteArray> now = linesOf(after);
    const QByteArray entry = "Sample Data=" + value.toLatin1();
    qsizetype k = 0;
    while (k < old.size() && k < now.size() && old[k] == now[k])
        ++k;
    bool kept = false;
    if (now.size() == old.size())
        kept = k < now.size() && now[k] == entry && now.mid(k + 1) == old.mid(k + 1);
    else if (now.size() == old.size() + 1)
        kept = now[k] == entry && now.mid(k + 1) == old.mid(k);
    else if (k == old.size())
        kept = now.mid(k) == QList<QByteArray> { "[Companies]", entry }
            || now.mid(k) == QList<QByteArray> { "", "[Companies]", entry };
    if (!kept)
        fail("a line of the file was lost or changed");
    if (!before.isEmpty() && before.startsWith("\xEF\xBB\xBF") != after.startsWith("\xEF\xBB\xBF"))
        fail("the byte-order mark was not kept");

    if (!ini.writeString(QStringLiteral("Companies"), QStringLiteral("Sample Data"), value))
        fail("the second write failed");
    if (readAll(path) != after)
        fail("writing the same value again changed the file");
    return 0;
}
