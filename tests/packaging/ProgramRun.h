#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/** What a program run to its end printed and returned. */
struct ProgramRun {
    int exitCode = -1; // -1: it did not start, crashed or timed out
    QString out;
    QString err;
};

/** Runs `program` to its end (killed after timeoutMs) in `env`. */
inline ProgramRun runProgram(const QString& program, const QStringList& arguments,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 300000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    ProgramRun r;
    if (!p.waitForStarted(10000))
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("(timed out) ");
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err += QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}
