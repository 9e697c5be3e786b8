/*
 * Finds the host's ini file and gives it a sample data folder when it names none. A path override
 * shared by the whole process wins while it is not empty. The defaults step reads the key before
 * it writes, so a folder already entered there is kept.
 */
#include "pantrio/shell/HostIni.h"

#include "platform/os/IniFile.h"
#include "platform/os/Trace.h"

#include <QCoreApplication>
#include <QDir>

namespace pantrio {

namespace {
    QString& iniPathOverride()
    {
        static QString path;
        return path;
    }
} // namespace

QString HostIniPath()
{
    if (!iniPathOverride().isEmpty())
        return iniPathOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Qorm.ini"));
}

void SetHostIniPath(const QString& path) { iniPathOverride() = path; }

void ApplyHostIniDefaults(const QString& programFolder, const QString& iniPath)
{
    os::IniFile ini(iniPath.isEmpty() ? HostIniPath() : iniPath);
    const QString section = QStringLiteral("Companies");
    const QString key = QStringLiteral("Sample Data");
    if (!ini.readString(section, key).isEmpty())
        return;
    QString folder
        = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    folder = QDir::toNativeSeparators(folder);
    // Added only when missing, so a folder given with or without its last separator yields the
    // same path.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    if (!ini.writeString(section, key, folder + QStringLiteral("Data")))
        os::trace(QStringLiteral("Could not write %1").arg(ini.path()));
}

} // namespace pantrio
