/*
 * Drives the main window of the kitchen program against a test database to check who may do what.
 * One fixture opens the database and the program once, and the test slots then run in declaration
 * order on shared data: the first needs a database without roles, the second assigns the roles,
 * and the later ones use the rows and roles left behind. The signed-on user is switched by
 * changing a name the rights check reads. Screens are driven by simulated clicks and typing,
 * messages are captured by a scripted prompter, and results are read back with SQL.
 */
#include "host/HostSchema.h"
#include "pantrio/browse/ListForm.h"
#include "pantrio/data/DataModulePantrio.h"
#include "pantrio/main/PantrioSystemForm.h"
#include "pantrio/main/RightsCheck.h"
#include "pantrio/main/Startup.h"
#include "pantrio/main/UserRightsForm.h"
#include "pantrio/masters/ItemInvForm.h"
#include "pantrio/rights/AccessKeys.h"
#include "pantrio/rights/ServerRights.h"
#include "pantrio/shell/Components.h"
#include "pantrio/shell/HostIni.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/DocumentListForm.h"
#include "pantrio/transactions/InvReceiptForm.h"
#include "pantrio/transactions/PostForm.h"
#include "pantrio/transactions/ReorderListForm.h"
#include "pantrio/transactions/StockLevelsForm.h"
#include "pantrio/transactions/core/PostingRunner.h"
#include "pantrio/transactions/core/ReceiptPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/ScriptedPrompter.h"
#include "tests/pantrio/data/DataTestSite.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString RightsTail
    = QStringLiteral("; an administrator gives roles in Utilities > User Rights...");

// Builds the whole expected message, so the tests compare exact texts. With "post receipts" and
// "Poster" it gives: You do not have the right to post receipts, a line break, The role "Poster"
// has it, and then the tail about the administrator.
QString refusal(const char* command, const char* role)
{
    return QStringLiteral("You do not have the right to %1.\r\nThe role \"%2\" has it")
               .arg(QLatin1String(command), QLatin1String(role))
        + RightsTail;
}

/** Records every key the screens ask and answers as it was told: refuses the keys in
 *  `refused`, allows the others. Replaces the program's check while it lives. */
class KeyRecorder : public pantrio::AccessCheck {
public:
    // Remembers the check in force before installing itself. Recorders therefore have to be
    // destroyed in the reverse order of their creation, which block scope gives; otherwise a dead
    // recorder could be put back as the service.
    explicit KeyRecorder(QSet<QString> refused)
        : m_refused(std::move(refused))
        , m_before(ui::Application::instance()->service<pantrio::AccessCheck>())
    {
        ui::Application::instance()->setService<pantrio::AccessCheck>(this);
    }
    ~KeyRecorder() override
    {
        ui::Application::instance()->setService<pantrio::AccessCheck>(m_before);
    }
    bool allows(const QString& accessKey, const QString&) override
    {
        // The key is recorded whether or not it is refused. As this is a set, a key asked by
        // several commands counts once.
        asked.insert(accessKey);
        return !m_refused.contains(accessKey);
    }
    // Answers from the same refused set but records nothing, so a key that a screen merely looks
    // up through this call does not count as asked.
    bool holds(const QString& accessKey) override { return !m_refused.contains(accessKey); }
    // Has to be copied out before the recorder goes out of scope, since it dies with it.
    QSet<QString> asked;

private:
    QSet<QString> m_refused;
    pantrio::AccessCheck* m_before;
};

} // namespace

/** Rights as a kitchen's users meet them through the main window: nothing changes on a
 *  database without rights, an administrator gives roles in User Rights, a clerk enters and
 *  cannot post, a poster posts, a manager changes costs; and the one table of keys is what
 *  the screens ask. */
class tst_UserRightsForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void databaseWithoutRightsKeepsWorking();
    void asNewUsersWould();
    void everyKeyIsOneTheScreensAsk();
    void theServerHoldsTheRightsOfTheUsersOwnConnections();

private:
    // Changes only the name that the installed check reads; the database connection stays the
    // same. The user must be one of those registered in initTestCase, because an unknown one gives
    // an empty name.
    void signOn(const char* user) { m_dm->CurrentUserName = u(user); }
    // Maps the short name used in the tests to the real one: the same word on a local database, a
    // generated role name on a server.
    QString u(const char* user) const { return m_users.value(QLatin1String(user)); }
    QVariant value(const QString& sql);
    // Quotes a table or column name as the current database wants it, so the same SQL text serves
    // both kinds of database. Needs m_db, hence usable only after the data modules are open.
    QString n(const char* name) { return m_db->dialect().quoteIdentifier(QLatin1String(name)); }
    void assign(UserRightsForm& form, const char* user, const char* role);
    QTableWidgetItem* keyCell(UserRightsForm& form, const char* key, pantrio::Rights::Role role);
    bool receiptPosted();

    // Members are destroyed in reverse order, so the main window goes before the prompter and the
    // site, and the temporary folder goes last.
    QTemporaryDir m_ini;
    std::unique_ptr<DataTestSite> m_site;
    std::unique_ptr<ui::ScriptedPrompter> m_prompter;
    // Plain pointers to what the startup code opened; nothing here deletes them.
    TDataModulePantrio* m_dm = nullptr;
    db::Database* m_db = nullptr;
    std::unique_ptr<TFormPantrioSystem> m_form;
    QHash<QString, QString> m_users;
    // Only the server roles created by this run, kept so that cleanupTestCase drops those and no
    // others. Stays empty on a local database.
    QStringList m_serverUsers;
};

void tst_UserRightsForm::initTestCase()
{
    // The ini path, the registry and the host tables are set up before the program starts, because
    // startup has to find the test's own settings and database instead of those of the machine.
    pantrio::SetHostIniPath(m_ini.filePath(QStringLiteral("Qorm.ini")));
    m_site = std::make_unique<DataTestSite>();
    if (!m_site->isAvailable())
        QSKIP(qPrintable(m_site->skipReason()));
    QVERIFY(m_site->pointRegistryAtDatabase());
    host::createHostTables(m_site->database());
    const bool server = !m_site->isLocal();
    // Four users, one for each role used later: boss administers, cook is the clerk, pat the
    // poster and meg the manager.
    for (const char* user : { "boss", "cook", "pat", "meg" }) {
        QString name = QLatin1String(user);
        if (server) {
            // On the server each user is a server role of this test's own.
            name = QStringLiteral("pt_%1_%2")
                       .arg(name)
                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            // The random part, padded to eight hex digits, as in pt_cook_0004a2f1, keeps runs on
            // one server from colliding. The names hold only lower-case letters, digits and
            // underscores, so they work unquoted and PostgreSQL's folding to lower case leaves
            // them unchanged. NOLOGIN means nobody can connect as such a role directly.
            m_site->database().exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(name));
            m_serverUsers << name;
        }
        m_users.insert(QLatin1String(user), name);
    }
    if (server)
        QVERIFY(os::Registry::writeString(QStringLiteral("\\Software\\DBIsam\\Server Port"),
            QStringLiteral("Brovane"),
            QString::number(qEnvironmentVariableIntValue("PANTRIO_TEST_PG_PORT"))));

    // Created before the startup code runs, so that a message shown while opening the data modules
    // is captured and can be printed if m_dm comes back null.
    m_prompter = std::make_unique<ui::ScriptedPrompter>();
    m_form = std::make_unique<TFormPantrioSystem>();
    ui::Application& app = pantrio::Startup::Application();
    m_dm = pantrio::Startup::OpenDataModules(app);
    QVERIFY2(m_dm, qPrintable(m_prompter->texts().join(QLatin1Char('\n'))));
    m_db = m_dm->Brovane;
    // The user's name is passed as a function, not as a value, so each call of it reads
    // CurrentUserName afresh. This is what lets signOn switch users without installing the check
    // again.
    pantrio::RightsCheck::install(
        *m_db, [dm = m_dm] { return dm->CurrentUserName; }, m_dm);

    // One item, a vendor and a receipt waiting to be posted.
    m_db->exec(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (1, 'Food', ?, 1)")
            .arg(n("ItemType"), n("ItemTypeID"), n("TypeName"), n("Inventory"), n("CostingMethod")),
        { true });
    // No standard cost is given, so it reads back as 0.0 until the manager types one.
    m_db->exec(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (1, '100', 'Soup', 1)")
            .arg(n("Item"), n("ItemID"), n("ItemNo"), n("ItemDescription"), n("ItemTypeID")));
    m_db->exec(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (1, 'V1', 'Greens', 1)")
            .arg(n("Vendor"), n("VendorID"), n("VendorNo"), n("VendorName"), n("CurrencyID")));
    // Booleans and dates are bound as parameters, which leaves their form in the database to the
    // driver instead of writing it into the SQL. Receipt 100 is the one receiptPosted watches.
    m_db->exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (100, "
                              "'100', 2000, 1, ?, 1, 1, ?)")
                   .arg(n("IReceipt"), n("ReceiptID"), n("ReceiptNo"), n("GLYear"), n("GLPeriod"),
                       n("ReceiptDate"), n("VendorID"), n("WarehouseID"), n("Posted")),
        { QDate(2000, 1, 5), false });
    // A single line of 4 units at 2.5. The number of lines matters later, as the expected history
    // rows are counted from it.
    m_db->exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (100, 1, 1, 4, 2.5)")
                   .arg(n("IRecDet"), n("ReceiptID"), n("Seq"), n("ItemID"), n("QtyReceived"),
                       n("UnitCost")));
}

void tst_UserRightsForm::cleanupTestCase()
{
    // The main window goes first, then whatever top-level windows the tests left open are closed.
    m_form.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // Also runs when initTestCase stopped early, so the site may be null or unavailable here.
    if (m_site && m_site->isAvailable()) {
        for (const QString& user : std::as_const(m_serverUsers))
            m_site->database().exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(user));
    }
}

// Each test starts without messages, since many checks require that nothing was said since the
// last clear.
void tst_UserRightsForm::init() { m_prompter->clear(); }

QVariant tst_UserRightsForm::value(const QString& sql)
{
    db::Query q(*m_db);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(QStringLiteral("v")).value();
}

// Counts receipt 100 only when its posted flag is true, with the literal for true taken from the
// dialect. The clerk's and other receipts have no influence on the answer.
bool tst_UserRightsForm::receiptPosted()
{
    return value(QStringLiteral("SELECT COUNT(*) AS v FROM %1 WHERE %2 = 100 AND %3 = %4")
                     .arg(n("IReceipt"), n("ReceiptID"), n("Posted"),
                         m_db->dialect().booleanLiteral(true)))
               .toInt()
        == 1;
}

// Gives a role the way a person would: types the user's name, picks the role and clicks Assign. A
// role text not in the list makes findText return -1, which leaves no role selected.
void tst_UserRightsForm::assign(UserRightsForm& form, const char* user, const char* role)
{
    form.cboUser()->setFocus();
    form.cboUser()->lineEdit()->clear();
    QTest::keyClicks(form.cboUser()->lineEdit(), u(user));
    form.cboRole()->setCurrentIndex(form.cboRole()->findText(QLatin1String(role)));
    QTest::mouseClick(form.btnAssign(), Qt::LeftButton);
}

// Finds the cell where a key's row meets a role's column. Null means the form has no row for the
// key, so callers check the first result before using it.
QTableWidgetItem* tst_UserRightsForm::keyCell(
    UserRightsForm& form, const char* key, pantrio::Rights::Role role)
{
    const int row = form.keyRow(QLatin1String(key));
    return row < 0 ? nullptr : form.tblKeys()->item(row, UserRightsForm::roleColumn(role));
}

void tst_UserRightsForm::databaseWithoutRightsKeepsWorking()
{
    // Nobody has set rights: whoever signs on may do everything, and nothing is said.
    m_dm->CurrentUserName = QStringLiteral("anyone");
    // The name is set directly and not through signOn, because "anyone" is not among the
    // registered users. Even the rights screen opens, as no role has been given yet.
    m_form->ActionEditItems->trigger();
    m_form->ActionUserRights->trigger();
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->texts().join('\n')));
    auto* rights
        = pantrio::Startup::Application().findForm<UserRightsForm>(QStringLiteral("frmUserRights"));
    QVERIFY(rights && rights->isVisible());
    QCOMPARE(rights->windowTitle(), QStringLiteral("User Rights"));
    // Confirms the starting state: no user has a role. A role assigned by an earlier slot would
    // break this, so this test has to stay the first.
    QCOMPARE(rights->tblUsers()->rowCount(), 0);
    QCOMPARE(rights->lblMode()->text(),
        m_site->isLocal() ? UserRightsForm::fileServerNote() : UserRightsForm::clientServerNote());
    QVERIFY(UserRightsForm::fileServerNote().contains(QLatin1String("Pantrio's own checks")));
    // Every label names its field.
    for (QLabel* label : rights->findChildren<QLabel*>()) {
        // Only labels ending in a colon count as field captions; notes and other texts need no
        // buddy.
        if (label->text().endsWith(QLatin1Char(':')))
            QVERIFY2(label->buddy(), qPrintable(label->text()));
    }
    rights->close();
}

void tst_UserRightsForm::asNewUsersWould()
{
    using pantrio::Rights::Role;
    ui::Application& app = pantrio::Startup::Application();

    // The administrator gives the kitchen its roles; the first assignment keeps him one.
    signOn("boss");
    m_form->ActionUserRights->trigger();
    // A guarded pointer, because the form is looked at again near the end of the clerk's part,
    // long after it was closed.
    QPointer<UserRightsForm> rights = app.findForm<UserRightsForm>(QStringLiteral("frmUserRights"));
    QVERIFY(rights);
    assign(*rights, "cook", "Clerk");
    assign(*rights, "pat", "Poster");
    assign(*rights, "meg", "Manager");
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->texts().join('\n')));
    QStringList rows;
    for (int row = 0; row < rights->tblUsers()->rowCount(); ++row)
        rows << rights->tblUsers()->item(row, 0)->text() + QLatin1Char('=')
                + rights->tblUsers()->item(row, 1)->text();
    // The rows come sorted by user, not in the order of assignment, so meg stands before pat. The
    // random part of a server name cannot change this, as the names already differ before it. Boss
    // appears although nobody assigned him.
    QCOMPARE(rows,
        QStringList({ u("boss") + "=Administrator", u("cook") + "=Clerk", u("meg") + "=Manager",
            u("pat") + "=Poster" }));
    // The poster may open the items too, but not change their costs.
    QTableWidgetItem* items = keyCell(*rights, "Items", Role::Poster);
    QVERIFY(items && items->checkState() == Qt::Unchecked);
    // Ticking the box is the whole action; no save button follows. The cell is then looked up
    // again, so the next check reads what the form shows after handling the change.
    items->setCheckState(Qt::Checked);
    QVERIFY(keyCell(*rights, "Items", Role::Poster)->checkState() == Qt::Checked);
    // The administrator's box is disabled, so his rights cannot be unticked.
    QVERIFY(!(keyCell(*rights, "Items", Role::Administrator)->flags() & Qt::ItemIsEnabled));
    // History rows carry the user's name cut to 30 characters. The longest name generated here has
    // 16, so the cut changes nothing.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS v FROM %1 WHERE %2 = '%3'")
                       .arg(n("History"), n("User"), u("boss").left(30)))
                 .toInt(),
        5); // four roles given (the administrator's own among them) and one key
    rights->close();

    // The clerk enters a receipt, and cannot post it, nor give himself rights.
    signOn("cook");
    m_form->ActionReceiveInventory->trigger();
    auto* receipts = app.findForm<DocumentListForm>(QStringLiteral("frmInvReceipts"));
    QVERIFY(receipts && receipts->isVisible());
    receipts->btnNewClick();
    QList<TfrmInvReceipt*> entries = app.findChildren<TfrmInvReceipt*>();
    QCOMPARE(entries.size(), 1);
    TfrmInvReceipt* entry = entries.first();
    ui::focusControl(entry->editVendorNo());
    QTest::keyClicks(entry->editVendorNo(), QStringLiteral("V1"));
    // Tab moves the focus on, so the vendor number is entered as it would be by a user leaving the
    // field.
    QTest::keyClick(entry->editVendorNo(), Qt::Key_Tab);
    ui::focusControl(entry->cboLocation());
    const int office = entry->cboLocation()->findText(QStringLiteral("Office"));
    QVERIFY(office >= 0);
    entry->cboLocation()->setCurrentIndex(office);
    // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so it is emitted by hand.
    emit entry->cboLocation()->activated(office);
    entry->mnuNewLineClick();
    entry->lines().field(QStringLiteral("QtyReceived")).setAsFloat(3);
    QVERIFY(entry->chooseItem(1, pantrio::DocumentRules::ItemChoice::ByNumber));
    // Written after the item is chosen, so that 2.0 is the last cost put on the line.
    entry->lines().field(QStringLiteral("UnitCost")).setValue(2.0);
    QTest::mouseClick(entry->btnOK(), Qt::LeftButton);
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->texts().join('\n')));
    // Waits with the event loop running, since the form may be deleted only after the click has
    // returned. The new receipt makes two with number 100.
    QTRY_COMPARE(app.findChildren<TfrmInvReceipt*>().size(), 0);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IReceipt"))).toInt(), 2);
    m_form->ActionPostReceipts->trigger();
    // The same right is tried by a second route, the list's own command. This is why the posting
    // refusal is expected twice, followed by the one for user rights.
    receipts->actPost()->trigger();
    m_form->ActionUserRights->trigger();
    QCOMPARE(m_prompter->texts(),
        QStringList({ refusal("post receipts", "Poster"), refusal("post receipts", "Poster"),
            refusal("change user rights", "Administrator") }));
    QCOMPARE(m_prompter->prompts().first().icon, ui::Prompter::Icon::Error);
    QVERIFY(!receiptPosted());
    // Neither attempt left a history row, so the refusal came before posting had written anything.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IHist"))).toInt(), 0);
    QVERIFY(!rights->isVisible());
    // Closing the list offers no posting to him.
    m_prompter->clear();
    receipts->close();
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->texts().join('\n')));

    // The poster posts.
    signOn("pat");
    {
        ui::ScriptedModal modal;
        // Queued before the command is triggered, because the dialog blocks until it is answered.
        // The pending count of 0 afterwards proves that the dialog really opened; otherwise the
        // checks inside would never have run.
        modal.queue([](QDialog& d) {
            auto* post = qobject_cast<PostForm*>(&d);
            QVERIFY(post);
            QCOMPARE(post->documentCount(), 2); // the clerk's too
            post->btnOKClick();
        });
        m_form->ActionPostReceipts->trigger();
        QCOMPARE(modal.pending(), 0);
    }
    QVERIFY2(receiptPosted(), qPrintable(m_prompter->texts().join('\n')));
    // One history row for each receipt line: one from receipt 100 and one from the clerk's.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IHist"))).toInt(), 2);

    // He may open an item now, and change its name, but not its costs.
    m_form->ActionEditItems->trigger();
    auto* itemsList = app.findForm<ListForm>(QStringLiteral("frmItemsInv"));
    QVERIFY(itemsList && itemsList->locateKey(QStringLiteral("ItemID"), 1));
    // Opens the selected item, types into the cost or the description, and clicks OK. A message
    // means the save was refused and the form is still there, so the edit is cancelled and the
    // form deleted. Callers need an empty prompter beforehand, or an old message would be taken
    // for a refusal. A failed QVERIFY in here leaves only the lambda.
    const auto editItem = [&](const QString& field, const QString& text) {
        itemsList->btnEditClick();
        QList<TfrmItemInv*> forms = app.findChildren<TfrmItemInv*>();
        QVERIFY(forms.size() == 1);
        TfrmItemInv* form = forms.first();
        QLineEdit* edit
            = field == QLatin1String("cost") ? form->editStandardCost() : form->editDescription();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::mouseClick(form->btnOK(), Qt::LeftButton);
        if (!m_prompter->prompts().isEmpty()) {
            form->table().cancel();
            delete form;
        }
    };
    m_prompter->clear();
    editItem(QStringLiteral("cost"), QStringLiteral("7"));
    // The same user and form are refused for the cost and allowed for the name just below, so the
    // right is checked by what changed and not by opening the item.
    QCOMPARE(m_prompter->texts(), QStringList { refusal("change an item's costs", "Manager") });
    QCOMPARE(value(QStringLiteral("SELECT %1 AS v FROM %2").arg(n("StandardCost"), n("Item")))
                 .toDouble(),
        0.0);
    m_prompter->clear();
    editItem(QStringLiteral("name"), QStringLiteral("Broth"));
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->texts().join('\n')));
    QTRY_COMPARE(app.findChildren<TfrmItemInv*>().size(), 0);
    QCOMPARE(value(QStringLiteral("SELECT %1 AS v FROM %2").arg(n("ItemDescription"), n("Item")))
                 .toString(),
        QStringLiteral("Broth"));

    // The manager changes costs.
    signOn("meg");
    editItem(QStringLiteral("cost"), QStringLiteral("7"));
    QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->texts().join('\n')));
    QTRY_COMPARE(app.findChildren<TfrmItemInv*>().size(), 0);
    QCOMPARE(value(QStringLiteral("SELECT %1 AS v FROM %2").arg(n("StandardCost"), n("Item")))
                 .toDouble(),
        7.0);
    itemsList->close();

    if (!m_site->isLocal()) {
        // The server holds the same roles.
        using pantrio::Rights::ServerRights::memberships;
        // Reads the roles back from the server itself. Each user must have exactly one, so a list
        // with an additional role fails too.
        QCOMPARE(memberships(*m_db, u("cook")), QList<Role> { Role::Clerk });
        QCOMPARE(memberships(*m_db, u("pat")), QList<Role> { Role::Poster });
        QCOMPARE(memberships(*m_db, u("meg")), QList<Role> { Role::Manager });
        QCOMPARE(memberships(*m_db, u("boss")), QList<Role> { Role::Administrator });
    }
}

void tst_UserRightsForm::everyKeyIsOneTheScreensAsk()
{
    ui::Application& app = pantrio::Startup::Application();
    // Collects keys over both passes below. It is compared with the full table of keys at the end,
    // in both directions.
    QSet<QString> asked;
    QSet<QString> everyKey;
    for (const auto& key : pantrio::Rights::accessKeys())
        everyKey.insert(QLatin1String(key.key));
    // A document of each kind waiting, for the commands on a selected one.
    m_db->exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (20, '20', "
                              "2000, 1, ?, 1, 1, ?)")
                   .arg(n("IReceipt"), n("ReceiptID"), n("ReceiptNo"), n("GLYear"), n("GLPeriod"),
                       n("ReceiptDate"), n("VendorID"), n("WarehouseID"), n("Posted")),
        { QDate(2000, 1, 6), false });
    m_db->exec(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (1, 2000, 1, ?, 1, ?)")
            .arg(n("IAdjust"), n("AdjustmentID"), n("GLYear"), n("GLPeriod"), n("AdjDate"),
                n("WarehouseID"), n("Posted")),
        { QDate(2000, 1, 6), false });
    m_db->exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (1, 'U1', 1, ?, ?)")
                   .arg(n("IUsage"), n("UsageID"), n("UsageNo"), n("WarehouseID"),
                       n("InventoryDate"), n("Posted")),
        { QDate(2000, 1, 6), false });
    {
        // First pass: with every key refused, each menu command asks its own key and goes no
        // further. Keys asked inside a screen are not reached this way, which is what the second
        // pass is for.
        KeyRecorder refuseAll(everyKey);
        for (QAction* a : m_form->findChildren<QAction*>()) {
            // The name prefix keeps out actions that are not main window commands. A key asked
            // only by one of the skipped commands would turn up as unasked at the end.
            if (a->objectName().startsWith(QLatin1String("Action"))
                && a != m_form->ActionPrintBlankInventoryForm
                && !a->objectName().startsWith(QLatin1String("ActionSynchronize")))
                a->trigger();
        }
        asked += refuseAll.asked;
    }
    {
        // The commands inside the screens: the screens open, what they guard is refused.
        const QSet<QString> guarded { QStringLiteral("PostReceipts"),
            QStringLiteral("PostAdjustments"), QStringLiteral("PostUsage"),
            QStringLiteral("ReverseReceipts"), QStringLiteral("ReverseAdjustments"),
            QStringLiteral("ReverseUsage"), QStringLiteral("DeleteReceipts"),
            QStringLiteral("DeleteAdjustments"), QStringLiteral("DeleteUsage"),
            QStringLiteral("ItemCosts"), QStringLiteral("Vendors"), QStringLiteral("SuggestLevels"),
            QStringLiteral("InvReceipts") };
        // Second pass: only these keys are refused and all others allowed, so the screens open and
        // their inner commands can be tried without changing data.
        KeyRecorder recorder(guarded);
        // The usage list's Post... runs the main window's Post Usage, whose dialog asks on OK.
        ui::ScriptedModal modal;
        modal.queue([](QDialog& d) {
            if (auto* post = qobject_cast<PostForm*>(&d))
                post->btnOKClick();
        });
        for (const char* list : { "frmInvReceipts", "frmInvAdjustments", "frmUsages" }) {
            // The lists are fetched by name and not through the menu, so they open even though
            // InvReceipts is among the refused keys.
            auto* documents = qobject_cast<DocumentListForm*>(app.form(QLatin1String(list)));
            QVERIFY2(documents, list);
            documents->show();
            // Post, Reverse and Delete act on a selected document, so the first row is made
            // current. The rows inserted above make sure there is one in each list.
            documents->table().first();
            documents->actPost()->trigger();
            documents->actReverse()->trigger();
            documents->btnDeleteClick();
            documents->close();
        }
        // The stock levels' Suggest..., and the order list's Make Receipts (the receipts' own
        // right).
        auto* levels = app.form<StockLevelsForm>(pantrio::Components::StockLevels);
        QVERIFY(levels);
        levels->btnSuggestClick();
        levels->close();
        {
            ReorderListForm orders(*m_db, false, ReorderListForm::Kind::OrderList);
            QVERIFY(orders.btnMakeReceipts);
            orders.btnMakeReceiptsClick();
        }
        // Nothing was deleted or made.
        QCOMPARE(
            value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IReceipt"))).toInt(), 3);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IUsage"))).toInt(), 1);
        m_form->ActionEditItems->trigger();
        auto* itemsList = app.findForm<ListForm>(QStringLiteral("frmItemsInv"));
        QVERIFY(itemsList && itemsList->locateKey(QStringLiteral("ItemID"), 1));
        itemsList->btnEditClick();
        QList<TfrmItemInv*> forms = app.findChildren<TfrmItemInv*>();
        QCOMPARE(forms.size(), 1);
        forms.first()->editStandardCost()->setFocus();
        forms.first()->editStandardCost()->selectAll();
        // The cost has to change for ItemCosts to be asked, hence the new value 8 in place of the
        // manager's 7. The refused edit is then cancelled before the form is deleted.
        QTest::keyClicks(forms.first()->editStandardCost(), QStringLiteral("8"));
        QTest::mouseClick(forms.first()->btnOK(), Qt::LeftButton);
        forms.first()->table().cancel();
        delete forms.first();
        itemsList->close();
        // The receipt's vendor button opens the vendors' list.
        auto* receipts
            = qobject_cast<DocumentListForm*>(app.form(QStringLiteral("frmInvReceipts")));
        receipts->show();
        // Receipt 20 was inserted with vendor 1, so its entry form has a vendor for the button to
        // work on.
        QVERIFY(receipts->locateKey(QStringLiteral("ReceiptID"), 20));
        receipts->btnEditClick();
        for (QPushButton* button : app.findChildren<QPushButton*>(QStringLiteral("btnVendor")))
            button->click();
        for (QWidget* w : app.findChildren<QWidget*>(QStringLiteral("frmInvReceipt")))
            w->close();
        receipts->close();
        asked += recorder.asked;
    }
    // Every key the screens ask is one the rights know, and every key the rights know is asked.
    QStringList unknown = QStringList(asked.cbegin(), asked.cend());
    // What remains is a key some screen asks but the table lacks. Comparing with an empty list
    // makes a failure print the leftover keys.
    unknown.removeIf([&everyKey](const QString& key) { return everyKey.contains(key); });
    QCOMPARE(unknown, QStringList());
    QStringList unasked = QStringList(everyKey.cbegin(), everyKey.cend());
    unasked.removeIf([&asked](const QString& key) { return asked.contains(key); });
    // A QSet has no fixed order, so sorting keeps the failure text the same from run to run.
    unasked.sort();
    QCOMPARE(unasked, QStringList());
}

void tst_UserRightsForm::theServerHoldsTheRightsOfTheUsersOwnConnections()
{
    if (m_site->isLocal())
        QSKIP("a file-server database holds no rights of its own");
    db::Database& owner = *m_db;
    // The test's server user acts as the kitchen's users (the server's "role" setting of the
    // connection), so that no password is made or kept.
    for (const char* user : { "cook", "pat" })
        owner.exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(u(user)));
    owner.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (200, "
                              "'200', 2000, 1, ?, 1, 1, ?)")
                   .arg(n("IReceipt"), n("ReceiptID"), n("ReceiptNo"), n("GLYear"), n("GLPeriod"),
                       n("ReceiptDate"), n("VendorID"), n("WarehouseID"), n("Posted")),
        { QDate(2000, 1, 7), false });
    owner.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (200, 1, 1, 2, 3)")
                   .arg(n("IRecDet"), n("ReceiptID"), n("Seq"), n("ItemID"), n("QtyReceived"),
                       n("UnitCost")));
    // Taken as a baseline, so the checks below compare growth and do not depend on how many rows
    // earlier tests left.
    const int history
        = value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IHist"))).toInt();
    // Opens a second data module whose connection acts as the given user. The PostgreSQL client
    // library reads PGOPTIONS when it connects, so the variable is set just for the constructor
    // and removed at once; connections opened later are not affected. The caller owns the module,
    // and its connection lasts as long as it does.
    const auto signedOnAs = [this](const char* user) {
        qputenv("PGOPTIONS", QStringLiteral("-c role=%1").arg(u(user)).toUtf8());
        auto dm = std::make_unique<TDataModulePantrio>(nullptr, m_site->sessionSetup());
        qunsetenv("PGOPTIONS");
        return dm;
    };
    // Posts receipts through the posting code directly, without the main window or its dialog, and
    // returns how many were posted. An error from the server passes through to the caller as an
    // exception.
    const auto post = [](db::Database& d) {
        pantrio::ReceiptPosting kind;
        pantrio::PostingRunner runner(d, kind);
        runner.select();
        return runner.post().posted;
    };

    // The clerk's own program starts on the database; its posting, and his own SQL, are refused.
    {
        m_prompter->clear();
        const std::unique_ptr<TDataModulePantrio> clerk = signedOnAs("cook");
        QVERIFY2(clerk->CreationCompleted(), qPrintable(m_prompter->texts().join('\n')));
        QVERIFY2(m_prompter->prompts().isEmpty(), qPrintable(m_prompter->texts().join('\n')));
        db::Database& d = *clerk->Brovane;
        db::Query who(d);
        who.setSql(QStringLiteral("SELECT CAST(current_user AS text) AS v"));
        who.open();
        // Proves that the connection really acts as the clerk. Without this, the refusals below
        // might concern some other user.
        QCOMPARE(who.asString(QStringLiteral("v")), u("cook"));
        who.close();
        const QStringList refused {
            QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (1, 1, 99)")
                .arg(n("IHist"), n("ItemID"), n("WarehouseID"), n("Quantity")),
            QStringLiteral("UPDATE %1 SET %2 = 99").arg(n("Item"), n("WgtAvgCost")),
            QStringLiteral("UPDATE %1 SET %2 = 99").arg(n("IBalance"), n("QtyOnHand")),
        };
        // Plain SQL does not pass through the program's own checks, so only the server can refuse
        // it. PostgreSQL checks table rights before it touches rows, so the two updates fail even
        // on an empty table and the insert fails before its omitted columns matter.
        for (const QString& sql : refused) {
            try {
                d.exec(sql);
                // Reached only if the statement went through; QFAIL then returns from the whole
                // test.
                QFAIL(qPrintable(sql));
            } catch (const db::EngineError& e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("permission denied")),
                    e.what());
            }
        }
        try {
            post(d);
            QFAIL("the clerk's connection posted");
        } catch (const db::EngineError& e) {
            QVERIFY2(
                QString::fromUtf8(e.what()).contains(QLatin1String("permission denied")), e.what());
        }
    }
    // Read through the owner's connection: the failed posting left receipt 200 unposted and the
    // history at its baseline.
    QVERIFY(!value(QStringLiteral("SELECT %1 AS v FROM %2 WHERE %3 = 200")
                       .arg(n("Posted"), n("IReceipt"), n("ReceiptID")))
                 .toBool());
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IHist"))).toInt(), history);

    // The poster's own connection posts.
    {
        const std::unique_ptr<TDataModulePantrio> poster = signedOnAs("pat");
        QVERIFY2(poster->CreationCompleted(), qPrintable(m_prompter->texts().join('\n')));
        // At least one, because receipt 20 from the test before may still be waiting. It was
        // inserted without lines, so the history is expected to grow by just the one line of
        // receipt 200.
        QVERIFY(post(*poster->Brovane) >= 1);
    }
    QCOMPARE(
        value(QStringLiteral("SELECT COUNT(*) AS v FROM %1").arg(n("IHist"))).toInt(), history + 1);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_UserRightsForm)
#include "tst_UserRightsForm.moc"
