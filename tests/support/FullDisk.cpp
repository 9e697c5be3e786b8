/*
 * Creates real out-of-space conditions in two ways: SmallDisk mounts a tmpfs over its own
 * temporary folder, and FileSizeLimit lowers the file size limit of the whole process. Both act in
 * the constructor, keep a flag telling whether that worked, and undo the change in the destructor.
 */
#include "tests/support/FullDisk.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>

SmallDisk::SmallDisk(qint64 bytes, bool readOnly)
{
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray where = QFile::encodeName(m_dir.path());
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", where.constData(), "tmpfs", readOnly ? MS_RDONLY : 0,
            options.constData())
        != 0) {
        m_why = QStringLiteral("a small disk could not be mounted here: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Runs before m_dir is destroyed, so the folder is unmounted by the time its removal is tried;
    // MNT_DETACH lets this succeed even while a file there is open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    QFile filler(filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
    // What is left is less than a block: the last bytes one at a time.
    while (filler.write("x", 1) == 1) { }
    return true;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_soft = limit.rlim_cur;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is left alone, which lets the destructor raise the soft one again without
    // special rights.
    limit.rlim_cur = rlim_t(bytes);
    m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_set) {
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(m_soft);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::signal(SIGXFSZ, m_oldHandler ? m_oldHandler : SIG_DFL);
}
