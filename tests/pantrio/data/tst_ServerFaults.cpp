// The data module on a PostgreSQL server of the test's own, which the test restarts and stops
// under it: a lost connection is said once, in plain words, and the next command connects
// again with the module's tables open; a server that stops answering gives a message instead
// of a program that waits for ever. Runs with the postgres backend only (scripts/test).

#include "DataTestSite.h"
#include "host/HostSchema.h"
#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Table.h"
#include "platform/db/postgres/PostgresBackend.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <memory>
#include <signal.h>

namespace Tables = pantrio::Tables;

namespace {

/** A throw-away PostgreSQL server (scripts/pg-cluster.sh) kept by a shell that restarts it on
 *  request and removes it when it ends. */
class OwnServer {
public:
    OwnServer()
    {
        const QString script = QString::fromUtf8(R"sh(
source "$1/scripts/pg-cluster.sh"
trap pg_cluster_stop EXIT
pg_cluster_start >/dev/null 2>&1 || { echo failed; exit 1; }
pid() { head -n 1 "$pg_cluster_dir/data/postmaster.pid"; }
echo "up $PANTRIO_TEST_PG_PORT $PANTRIO_TEST_PG_USER $PGPASSFILE $(pid)"
while read -r command; do
    case "$command" in
    restart)
        pg_as_owner "$(pg_cluster_bin)/pg_ctl" -D "$pg_cluster_dir/data" -l "$pg_cluster_dir/server.log" \
            -m fast -w restart >/dev/null 2>&1
        echo "up $(pid)" ;;
    children) echo "children $(pgrep -P "$(pid)" | tr '\n' ' ')" ;;
    quit) break ;;
    esac
done
)sh");
        m_shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_shell.start(QStringLiteral("bash"),
            { QStringLiteral("-c"), script, QStringLiteral("bash"),
                QStringLiteral(PANTRIO_SOURCE_DIR) });
        const QStringList words = line().split(QLatin1Char(' '));
        if (words.size() < 5 || words[0] != QLatin1String("up"))
            return;
        port = words[1];
        user = words[2];
        passFile = words[3];
        pid = words[4].toLongLong();
    }
    ~OwnServer()
    {
        m_shell.write("quit\n");
        if (!m_shell.waitForFinished(30000))
            m_shell.kill();
    }
    bool isUp() const { return pid > 0; }
    bool restart()
    {
        m_shell.write("restart\n");
        const QStringList words = line().split(QLatin1Char(' '));
        pid = words.value(1).toLongLong();
        return words.value(0) == QLatin1String("up") && pid > 0;
    }
    /** The server's processes: the postmaster and its children. */
    QList<qint64> processes()
    {
        m_shell.write("children\n");
        QList<qint64> all { pid };
        for (const QString& w : line().split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1))
            all << w.toLongLong();
        return all;
    }

    QString port;
    QString user;
    QString passFile;
    qint64 pid = 0;

private:
    QString line()
    {
        while (!m_shell.canReadLine()) {
            if (!m_shell.waitForReadyRead(60000))
                return QString();
        }
        return QString::fromUtf8(m_shell.readLine()).trimmed();
    }
    QProcess m_shell;
};

/** Every process of the server stopped (as a frozen machine is) while this lives. */
class Frozen {
public:
    explicit Frozen(QList<qint64> processes)
        : m_processes(std::move(processes))
    {
        for (qint64 p : m_processes)
            ::kill(pid_t(p), SIGSTOP);
    }
    ~Frozen()
    {
        for (qint64 p : m_processes)
            ::kill(pid_t(p), SIGCONT);
    }

private:
    QList<qint64> m_processes;
};

/** Runs one command as a screen does, and lets the event loop run after it. */
void command(const std::function<void()>& step)
{
    ui::guarded(nullptr, step);
    QCoreApplication::processEvents();
}

} // namespace

class tst_ServerFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restartedServerIsToldOnceAndConnectedAgain();
    void silentServerGivesAMessage();

private:
    std::unique_ptr<OwnServer> m_server;
    std::unique_ptr<DataTestSite> m_site;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    std::unique_ptr<TDataModulePantrio> m_module;
};

void tst_ServerFaults::init()
{
    if (qEnvironmentVariable("PANTRIO_TEST_BACKEND") != QLatin1String("postgres"))
        QSKIP("a server's faults are the client-server engine's");
    m_server = std::make_unique<OwnServer>();
    if (!m_server->isUp())
        QSKIP("no PostgreSQL server of the test's own could be started");
    qputenv("PANTRIO_TEST_PG_HOST", "127.0.0.1");
    qputenv("PANTRIO_TEST_PG_PORT", m_server->port.toUtf8());
    qputenv("PANTRIO_TEST_PG_USER", m_server->user.toUtf8());
    qputenv("PGPASSFILE", m_server->passFile.toUtf8());
    m_site = std::make_unique<DataTestSite>();
    QVERIFY2(m_site->isAvailable(), qPrintable(m_site->skipReason()));
    QVERIFY(m_site->pointRegistryAtDatabase());
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    print::PrinterService::setOverride(
        QStringLiteral("Office Laser"), print::PrinterService::PaperLetter);

    db::Database& d = m_site->database();
    host::createHostTables(d);
    db::Table config(d, QStringLiteral("Config"));
    config.open();
    config.append();
    config.field(QStringLiteral("Config_ID")).setAsInteger(1);
    config.field(QStringLiteral("Organizatn")).setAsString(QStringLiteral("Riverside Meals"));
    config.post();
    config.close();
    d.disconnect();

    m_module = std::make_unique<TDataModulePantrio>(nullptr, m_site->sessionSetup());
    QVERIFY(m_module->CreationCompleted());
    QCOMPARE(m_prompter->texts(), QStringList());
}

void tst_ServerFaults::cleanup()
{
    m_module.reset();
    print::PrinterService::clearOverride();
    m_prompter.reset();
    m_site.reset();
    m_server.reset();
}

void tst_ServerFaults::restartedServerIsToldOnceAndConnectedAgain()
{
    db::Database& brovane = *m_module->Brovane;
    db::Table warehse(brovane, Tables::Warehse().name());
    warehse.open();
    QCOMPARE(warehse.asString("WarehouseName"), QStringLiteral("Office"));

    QVERIFY(m_server->restart());

    // The first command meets the loss: one message, in plain words.
    command([&] {
        warehse.refresh();
        warehse.first();
    });
    QCOMPARE(m_prompter->texts(),
        QStringList { QStringLiteral("The connection to the database server 127.0.0.1:%1 was "
                                     "lost. It is made again with the next command.")
                          .arg(m_server->port) });

    // The next command works on a new connection, the module's tables open as they were.
    m_prompter->clear();
    QString name;
    command([&] {
        warehse.refresh();
        warehse.first();
        name = warehse.asString("WarehouseName");
        m_module->tblCompany->refresh();
        warehse.edit();
        warehse.field(QStringLiteral("WarehouseName")).setAsString(QStringLiteral("Main Kitchen"));
        warehse.post();
    });
    QCOMPARE(m_prompter->texts(), QStringList());
    QCOMPARE(name, QStringLiteral("Office"));
    QVERIFY(brovane.isConnected());
    QVERIFY(warehse.isActive());
    QVERIFY(m_module->tblCompany->isActive());
    QCOMPARE(m_module->tblCompany->asString("CompanyName"), QStringLiteral("Riverside Meals"));

    // The open holds were taken again on the new connection: another workstation cannot open
    // the table exclusively while it is open here.
    db::Database& other = m_site->database();
    {
        db::Table exclusive(other, Tables::Warehse().name());
        exclusive.setExclusive(true);
        other.session().lockRetryCount = 1;
        other.session().lockWaitMs = 10;
        try {
            exclusive.open();
            QFAIL("opened exclusively a table open on the reconnected workstation");
        } catch (const db::EngineError& e) {
            QCOMPARE(e.code(), int(db::TableLocked));
        }
    }
    db::Table check(other, Tables::Warehse().name());
    check.open();
    QCOMPARE(check.asString("WarehouseName"), QStringLiteral("Main Kitchen"));
    QCOMPARE(check.recordCount(), 1);
}

void tst_ServerFaults::silentServerGivesAMessage()
{
    db::Database& brovane = *m_module->Brovane;
    db::Table warehse(brovane, Tables::Warehse().name());
    warehse.open();

    QElapsedTimer waited;
    {
        const Frozen frozen(m_server->processes());
        waited.start();
        command([&] {
            warehse.refresh();
            warehse.first();
        });
    }
    // The wait ended with the probe's connect timeout, not with the server's return.
    QVERIFY2(waited.elapsed() < 1000 * (db::PostgresBackend::ConnectTimeoutSeconds + 10),
        qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(m_prompter->texts(),
        QStringList { QStringLiteral("The database server 127.0.0.1:%1 does not answer, and the "
                                     "connection to it was given up. It is made again with the "
                                     "next command.")
                          .arg(m_server->port) });

    // Once it answers again, so does the program.
    m_prompter->clear();
    command([&] {
        warehse.refresh();
        warehse.first();
    });
    QCOMPARE(m_prompter->texts(), QStringList());
    QCOMPARE(warehse.asString("WarehouseName"), QStringLiteral("Office"));
}

QTEST_GUILESS_MAIN(tst_ServerFaults)
#include "tst_ServerFaults.moc"
