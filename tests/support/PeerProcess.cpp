/*
 * Holds both ends of a line-based conversation between two processes. PeerProcess starts this
 * executable again and writes commands to its standard input; in that child, serveLockCommands()
 * carries them out on its lock manager and prints the answers. started() has to come first because
 * it consumes the "ready" line, and each tell() needs its own answer(), or a later ask() returns
 * the reply to an earlier command.
 */
#include "tests/support/PeerProcess.h"

#include "platform/db/LockManager.h"

#include <QCoreApplication>
#include <QVariantList>
#include <iostream>
#include <map>
#include <string>

PeerProcess::PeerProcess(const QStringList& arguments)
{
    m_process.setProgram(QCoreApplication::applicationFilePath());
    m_process.setArguments(arguments);
    // The child's error output goes straight to ours, so the channel read here carries answers
    // only.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
}

PeerProcess::~PeerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool PeerProcess::started()
{
    return m_process.waitForStarted(10000) && readLine() == QLatin1String("ready");
}

QString PeerProcess::ask(const QString& command)
{
    m_process.write(command.toUtf8() + '\n');
    return readLine();
}

void PeerProcess::tell(const QString& command)
{
    m_process.write(command.toUtf8() + '\n');
    m_process.waitForBytesWritten(5000);
}

void PeerProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString PeerProcess::readLine()
{
    // Only a complete line is returned. The 15 seconds start again whenever some output arrives.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(15000))
            return QStringLiteral("(no answer)");
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

namespace {

// Splits a key into its parts: "7,AB" gives the number 7 and the text "AB", and an empty text
// gives an empty key.
QVariantList keyOf(const QString& text)
{
    QVariantList key;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong n = part.toLongLong(&ok);
        key << (ok ? QVariant(n) : QVariant(part));
    }
    return key;
}

} // namespace

int serveLockCommands(db::LockManager& locks)
{
    using db::LockManager;
    std::map<int, LockManager::HolderId> holders;
    std::string line;
    // std::endl flushes; an answer left in the buffer would keep the parent waiting.
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        const QStringList w
            = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A blank line gets no answer, so asking one would run into the timeout.
        if (w.isEmpty())
            continue;
        const QString& cmd = w[0];
        // Maps the number in the command to a holder kept between commands, so "unrecord 1" acts
        // for the same holder as "record 1" did. A missing number counts as 0.
        auto h = [&]() {
            const int n = w.value(1).toInt();
            if (!holders.count(n))
                holders[n] = locks.newHolder();
            return holders[n];
        };
        QString answer = QStringLiteral("ok");
        if (cmd == QLatin1String("quit")) {
            std::cout << "bye" << std::endl;
            return 0;
        } else if (cmd == QLatin1String("record")) {
            answer = locks.tryLockRecord(h(), w.value(2), keyOf(w.value(3))) ? "yes" : "no";
        } else if (cmd == QLatin1String("unrecord")) {
            locks.unlockRecord(h(), w.value(2), keyOf(w.value(3)));
        } else if (cmd == QLatin1String("table")) {
            answer = locks.tryLockTable(h(), w.value(2)) ? "yes" : "no";
        } else if (cmd == QLatin1String("untable")) {
            locks.unlockTable(h(), w.value(2));
        } else if (cmd == QLatin1String("open")) {
            answer = locks.tryOpenTable(h(), w.value(2), w.value(3) == QLatin1String("1")) ? "yes"
                                                                                           : "no";
        } else if (cmd == QLatin1String("close")) {
            locks.closeTable(h(), w.value(2));
        } else if (cmd == QLatin1String("release")) {
            // The number is forgotten too, so its next use makes a new holder instead of reusing
            // the released one.
            locks.releaseHolder(h());
            holders.erase(w.value(1).toInt());
        } else {
            answer = QStringLiteral("unknown");
        }
        std::cout << answer.toStdString() << std::endl;
    }
    // Reached when standard input closes without "quit", for instance because the parent ended.
    return 0;
}
