#pragma once

#include <QString>
#include <QTemporaryDir>

/** A folder on a small file system of its own (a tmpfs mounted for the test), so that a test
 *  can fill the disk for real. Mounting takes the right to mount (root, as the tests run in CI
 *  and here); without it the folder is not available and skipReason() says why. Unmounted when
 *  destroyed. */
class SmallDisk {
public:
    /** `bytes`: the size of the file system; `readOnly`: mounted so that nothing can be
     *  written on it. */
    explicit SmallDisk(qint64 bytes, bool readOnly = false);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isAvailable() const { return m_mounted; }
    QString skipReason() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    /** Writes a file that takes all the room that is left; false when it could not. */
    bool fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

/** While it lives, no file this process writes can grow past `bytes` (the system's file size
 *  limit, RLIMIT_FSIZE), and a write past it fails with EFBIG instead of ending the process. */
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    bool m_set = false;
    unsigned long long m_soft = 0;
    void (*m_oldHandler)(int) = nullptr;
};
