#pragma once

#include <QSaveFile>
#include <QString>

namespace print {

/** A file written beside its target and put in its place only once every byte of it is on the
 *  disk: a failure at any step (the folder gone, no right to write there, the disk full) leaves
 *  the file that had the name as it was, and error() says which file and why, in words. */
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    /** Starts the file; false when it cannot be started (see error()). */
    bool open();
    /** Where the content goes while it is written. */
    QIODevice& device() { return m_file; }
    /** Writes out what is still buffered, checks every write, and moves the file into place;
     *  false (the target left as it was) when anything failed. */
    bool commit();
    /** Gives the file up: the target stays as it was. */
    void discard();
    /** Marks the content as failed from outside (a writer that saw a short write); commit()
     *  then fails with the cause of `errorNumber` (an errno value, 0 when not known). */
    void setFailed(int errorNumber);

    /** "Unable to write "name": the disk is full." and, when a file had the name before, that
     *  it is kept. */
    QString error() const { return m_error; }

    /** The cause of a failed write, in words ("the disk is full", "the folder ... does not
     *  exist", "you have no right to write in ..."): from `errorNumber` (an errno value), or
     *  found out from the folder when that says nothing; `fallback` (the device's own text)
     *  when neither tells. */
    static QString causeOf(const QString& path, int errorNumber, const QString& fallback);

private:
    bool fail(int errorNumber);

    QString m_path;
    QSaveFile m_file;
    QString m_error;
    int m_failedWith = -1; // set by setFailed(); -1: nothing failed from outside
};

} // namespace print
