#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace db {
class LockManager;
}

/** Another process for tests that need two: this test executable started again with the
 *  given arguments. It answers "ready" once it is up, then one line per command sent. */
class PeerProcess {
public:
    explicit PeerProcess(const QStringList& arguments);
    ~PeerProcess(); // asks it to quit, and kills it when it does not
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool started();
    /** Sends one command and returns the answer line ("(no answer)" after a long wait). */
    QString ask(const QString& command);
    /** Sends one command without waiting: several peers told one after another start on it
     *  at the same moment; answer() reads what each says. */
    void tell(const QString& command);
    QString answer() { return readLine(); }
    void kill();

private:
    QString readLine();
    QProcess m_process;
};

/** The peer's side for lock managers: reads commands from standard input until "quit" and
 *  answers each with "yes", "no", "ok" or "unknown". Commands ("<n>" names a holder, made on
 *  first use; keys are comma-separated, whole numbers read as numbers):
 *  record <n> <table> <key>, unrecord <n> <table> <key>, table <n> <table>,
 *  untable <n> <table>, open <n> <table> <0|1 exclusive>, close <n> <table>, release <n>. */
int serveLockCommands(db::LockManager& locks);
