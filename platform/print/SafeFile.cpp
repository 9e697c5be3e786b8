#include "platform/print/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>

namespace print {

namespace {

    QString tr(const char* text) { return QCoreApplication::translate("print::SafeFile", text); }

    /** What is still to be written when a write fails is rarely more than this; a folder with
     *  less room than it counts as full. */
    constexpr qint64 NearlyFull = 64 * 1024;

} // namespace

SafeFile::SafeFile(const QString& path)
    : m_path(path)
    , m_file(path)
{
}

SafeFile::~SafeFile() = default;

bool SafeFile::open()
{
    errno = 0;
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    return fail(errno);
}

void SafeFile::setFailed(int errorNumber) { m_failedWith = errorNumber; }

void SafeFile::discard() { m_file.cancelWriting(); }

bool SafeFile::commit()
{
    if (m_failedWith >= 0) {
        const int cause = m_failedWith;
        m_file.cancelWriting();
        return fail(cause);
    }
    errno = 0;
    // The device buffers: a disk that fills up may only show at the last flush, and a file
    // committed then would be cut short.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError) {
        const int cause = errno;
        m_file.cancelWriting();
        return fail(cause);
    }
    errno = 0;
    if (!m_file.commit())
        return fail(errno);
    return true;
}

bool SafeFile::fail(int errorNumber)
{
    const QFileInfo info(m_path);
    QString text = tr("Unable to write \"%1\": %2.")
                       .arg(info.fileName(), causeOf(m_path, errorNumber, m_file.errorString()));
    if (info.exists())
        text += QLatin1Char(' ') + tr("The file that was there is kept as it was.");
    m_error = text;
    return false;
}

QString SafeFile::causeOf(const QString& path, int errorNumber, const QString& fallback)
{
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return tr("the disk is full");
    case EFBIG:
        return tr("the file is larger than the system allows");
    case EACCES:
    case EPERM:
        return tr("you have no right to write in the folder \"%1\"").arg(folder);
    case EROFS:
        return tr("the disk of the folder \"%1\" can only be read").arg(folder);
    case ENOENT:
    case ENOTDIR:
        return tr("the folder \"%1\" does not exist").arg(folder);
    default:
        break;
    }
    // Nothing usable from the system: what the folder says.
    const QFileInfo dir(info.absolutePath());
    if (!dir.exists() || !dir.isDir())
        return tr("the folder \"%1\" does not exist").arg(folder);
    if (!dir.isWritable() || (info.exists() && !info.isWritable()))
        return tr("you have no right to write in the folder \"%1\"").arg(folder);
    const QStorageInfo storage(dir.absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly())
        return tr("the disk of the folder \"%1\" can only be read").arg(folder);
    if (storage.isValid() && storage.bytesAvailable() < NearlyFull)
        return tr("the disk is full");
    return fallback.isEmpty() ? tr("the system gave no reason") : fallback;
}

} // namespace print
