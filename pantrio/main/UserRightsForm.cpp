/*
 * Shows and changes which user has which role and which role holds which access key. Every read
 * goes through reload, which fills both tables from the database; every change goes from a
 * widget's handler straight to a short-lived UserRights object on the same database. Filling the
 * tables fires the same signals as a user's click, so m_loading tells the handlers to ignore them
 * meanwhile. The grid of keys ties a cell to its meaning by position: the row's first cell carries
 * the access key, and the column number is the role's number.
 */
#include "pantrio/main/UserRightsForm.h"

#include "pantrio/rights/ServerRights.h"
#include "pantrio/rights/UserRights.h"
#include "pantrio/shell/Components.h"
#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

using pantrio::Rights::Role;

namespace {

// The command takes column 0 of the keys' grid, so the roles' columns start at 1.
constexpr int CommandColumn = 0;
constexpr int UserColumn = 0;
constexpr int UserRoleColumn = 1;

// A function rather than a constant, so the text is translated when it is asked for and not during
// static initialization.
QString noRoleText() { return UserRightsForm::tr("(none)"); }

} // namespace

// The database is kept by reference and must outlive the form. The function for the current user
// must be callable from the start, because the constructor ends with reload, which calls it; it is
// asked again at each reload and each change, so no user name is stored here.
UserRightsForm::UserRightsForm(db::Database& db, UserName currentUser, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_db(db)
    , m_currentUser(std::move(currentUser))
{
    setObjectName(pantrio::Components::UserRights);
    setWindowTitle(tr("User Rights"));
    ui::Application::setHelpTopic(this, pantrio::Help::UserRights);

    m_lblMode = new QLabel(this);
    m_lblMode->setObjectName(QStringLiteral("lblMode"));
    m_lblMode->setWordWrap(true);
    // The note is chosen once, here; reload does not touch it.
    m_lblMode->setText(
        pantrio::Rights::ServerRights::applies(db) ? clientServerNote() : fileServerNote());
    m_lblSignedOn = new QLabel(this);
    m_lblSignedOn->setObjectName(QStringLiteral("lblSignedOn"));

    m_tblUsers = new QTableWidget(0, 2, this);
    m_tblUsers->setObjectName(QStringLiteral("tblUsers"));
    m_tblUsers->setHorizontalHeaderLabels({ tr("User"), tr("Role") });
    m_tblUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tblUsers->horizontalHeader()->setStretchLastSection(true);
    m_tblUsers->verticalHeader()->hide();
    auto* lblUsers = new QLabel(tr("&Users and their roles:"), this);
    lblUsers->setBuddy(m_tblUsers);

    m_cboUser = new QComboBox(this);
    m_cboUser->setObjectName(QStringLiteral("cboUser"));
    m_cboUser->setEditable(true);
    m_cboUser->setMinimumWidth(200);
    m_cboRole = new QComboBox(this);
    m_cboRole->setObjectName(QStringLiteral("cboRole"));
    // Each entry carries its role's number as data, which btnAssignClick casts back to a Role, so
    // the order and wording of the entries may change freely.
    for (Role role : pantrio::Rights::roles())
        m_cboRole->addItem(pantrio::Rights::roleName(role), static_cast<int>(role));
    // Not among the roles() added above, so it gets its own entry; choosing it passes Role::None
    // to assign.
    m_cboRole->addItem(noRoleText(), static_cast<int>(Role::None));
    m_btnAssign = new QPushButton(tr("Assign"), this);
    m_btnAssign->setObjectName(QStringLiteral("btnAssign"));
    auto* assignForm = new QFormLayout;
    assignForm->addRow(tr("User:"), m_cboUser);
    auto* roleRow = new QHBoxLayout;
    roleRow->addWidget(m_cboRole, 1);
    roleRow->addWidget(m_btnAssign);
    auto* lblRole = new QLabel(tr("Role:"), this);
    lblRole->setBuddy(m_cboRole);
    assignForm->addRow(lblRole, roleRow);

    const QList<pantrio::Rights::AccessKey>& keys = pantrio::Rights::accessKeys();
    // One row per access key and one column per role, plus the command's. The row count is fixed
    // here; reload only refills the cells.
    m_tblKeys = new QTableWidget(
        static_cast<int>(keys.size()), static_cast<int>(pantrio::Rights::roles().size()) + 1, this);
    m_tblKeys->setObjectName(QStringLiteral("tblKeys"));
    QStringList headings { tr("Command") };
    // Headings follow the order of roles(), but reload places the cells by the role's number. The
    // two agree only while roles() lists the roles numbered 1, 2, 3 and so on without a gap.
    for (Role role : pantrio::Rights::roles())
        headings << pantrio::Rights::roleName(role);
    m_tblKeys->setHorizontalHeaderLabels(headings);
    m_tblKeys->verticalHeader()->hide();
    m_tblKeys->horizontalHeader()->setSectionResizeMode(CommandColumn, QHeaderView::Stretch);
    auto* lblKeys = new QLabel(tr("&Rights of each role:"), this);
    lblKeys->setBuddy(m_tblKeys);

    m_btnClose = new QPushButton(tr("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblMode);
    layout->addWidget(m_lblSignedOn);
    layout->addWidget(lblUsers);
    layout->addWidget(m_tblUsers, 1);
    layout->addLayout(assignForm);
    layout->addWidget(lblKeys);
    layout->addWidget(m_tblKeys, 2);
    layout->addLayout(bottom);
    resize(620, 640);

    connect(m_btnAssign, &QPushButton::clicked, this, &UserRightsForm::btnAssignClick);
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tblUsers, &QTableWidget::itemSelectionChanged, this,
        &UserRightsForm::tblUsersCurrentRowChanged);
    connect(m_tblKeys, &QTableWidget::itemChanged, this, &UserRightsForm::tblKeysItemChanged);
    // Runs with the handlers already connected, which m_loading makes harmless. It is not guarded,
    // so an exception from the database leaves the constructor.
    reload();
}

UserRightsForm::~UserRightsForm() = default;

QString UserRightsForm::fileServerNote()
{
    return tr("File-server mode: the database is a file, and whoever may open the file may also "
              "change it with other programs. These rights are kept by Pantrio's own checks "
              "only; for rights the database itself holds, use client-server mode.");
}

QString UserRightsForm::clientServerNote()
{
    return tr("Client-server mode: the server holds the same rights. Each user signs on as his "
              "own server user, made a member of \"pantrio_clerk\", \"pantrio_poster\", "
              "\"pantrio_manager\" or \"pantrio_admin\" with his role.");
}

// Compares the key stored in the command's cell, not the text shown. Every row needs its command
// cell, which the constructor's reload puts there.
int UserRightsForm::keyRow(const QString& accessKey) const
{
    for (int row = 0; row < m_tblKeys->rowCount(); ++row) {
        if (m_tblKeys->item(row, CommandColumn)->data(Qt::UserRole).toString() == accessKey)
            return row;
    }
    return -1;
}

void UserRightsForm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as a restore after minimizing.
    // Only a show by the program reads the rights again, so a form that is kept and reopened shows
    // the current state.
    if (!event->spontaneous())
        ui::guarded(this, [this] { reload(); });
    QWidget::showEvent(event);
}

void UserRightsForm::reload()
{
    m_loading = true;
    // The guard clears the flag on an exception too; otherwise one failed read would leave the
    // handlers ignoring the user's changes.
    const auto done = qScopeGuard([this] { m_loading = false; });
    pantrio::Rights::UserRights rights(m_db);
    const QString me = m_currentUser();
    m_lblSignedOn->setText(tr("Signed on as \"%1\", with the role \"%2\".")
                               .arg(me, pantrio::Rights::roleName(rights.roleOf(me))));

    const QList<QPair<QString, Role>> users = rights.assignments();
    // Clearing and refilling the box replaces its edit text, so a name the user has typed but not
    // yet assigned is saved here and put back after the loop.
    const QString typed = m_cboUser->currentText();
    m_tblUsers->setRowCount(static_cast<int>(users.size()));
    m_cboUser->clear();
    for (int row = 0; row < users.size(); ++row) {
        m_tblUsers->setItem(row, UserColumn, new QTableWidgetItem(users[row].first));
        m_tblUsers->setItem(row, UserRoleColumn,
            new QTableWidgetItem(pantrio::Rights::roleName(users[row].second)));
        m_cboUser->addItem(users[row].first);
    }
    m_cboUser->setCurrentText(typed);

    const QList<pantrio::Rights::AccessKey>& keys = pantrio::Rights::accessKeys();
    for (int row = 0; row < keys.size(); ++row) {
        const QString key = QLatin1String(keys[row].key);
        // The refusal's words, as a heading of their row.
        QString text = pantrio::Rights::commandText(key, QString());
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        auto* command = new QTableWidgetItem(text);
        // The cell shows readable words; the key itself travels as item data, for keyRow and
        // tblKeysItemChanged to read back.
        command->setData(Qt::UserRole, key);
        command->setToolTip(key);
        command->setFlags(Qt::ItemIsEnabled);
        m_tblKeys->setItem(row, CommandColumn, command);
        for (Role role : pantrio::Rights::roles()) {
            auto* cell = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
            // The administrator's boxes show their state but stay disabled, so that role's keys
            // cannot be unticked here.
            if (role != Role::Administrator)
                flags |= Qt::ItemIsEnabled;
            cell->setFlags(flags);
            cell->setCheckState(rights.roleHolds(role, key) ? Qt::Checked : Qt::Unchecked);
            // Putting an item into the table emits itemChanged. Without m_loading each cell filled
            // here would be written back to the database as a change.
            m_tblKeys->setItem(row, roleColumn(role), cell);
        }
    }
}

void UserRightsForm::tblUsersCurrentRowChanged()
{
    const int row = m_tblUsers->currentRow();
    // Resizing and refilling the table can change the selection, hence the check of m_loading; a
    // row of -1 means that there is no current row.
    if (m_loading || row < 0 || !m_tblUsers->item(row, UserColumn))
        return;
    m_cboUser->setCurrentText(m_tblUsers->item(row, UserColumn)->text());
    // The role is matched by its displayed name. When no entry has that text, findText gives -1
    // and the role box keeps its earlier choice.
    const int index = m_cboRole->findText(m_tblUsers->item(row, UserRoleColumn)->text());
    if (index >= 0)
        m_cboRole->setCurrentIndex(index);
}

void UserRightsForm::btnAssignClick()
{
    ui::guarded(this, [this] {
        const auto role = static_cast<Role>(m_cboRole->currentData().toInt());
        const QString user = m_cboUser->currentText().trimmed();
        // Puts the focus back on the user's name when the assignment fails, then rethrows so that
        // ui::guarded still gets the exception and the steps below are skipped.
        try {
            pantrio::Rights::UserRights(m_db).assign(user, role, m_currentUser());
        } catch (...) {
            ui::focusControl(m_cboUser);
            throw;
        }
        reload();
        // The reload restores the text as typed; this replaces it with the trimmed name that was
        // assigned, so " anna " becomes "anna".
        m_cboUser->setCurrentText(user);
    });
}

void UserRightsForm::tblKeysItemChanged(QTableWidgetItem* item)
{
    if (m_loading || item->column() == CommandColumn)
        return;
    const QString key = m_tblKeys->item(item->row(), CommandColumn)->data(Qt::UserRole).toString();
    // The inverse of roleColumn: a tick in column 2 concerns the role numbered 2. Column 0 was
    // turned away above.
    const auto role = static_cast<Role>(item->column());
    const bool allowed = item->checkState() == Qt::Checked;
    // The box has already changed on screen when this runs, so a failed write needs the reload
    // below to bring the stored state back; after a successful one the screen is already right.
    const bool stored = ui::guarded(this,
        [&] { pantrio::Rights::UserRights(m_db).setRoleKey(role, key, allowed, m_currentUser()); });
    // What was not stored is shown as it stands.
    if (!stored)
        ui::guarded(this, [this] { reload(); });
}
