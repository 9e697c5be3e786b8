#pragma once

#include "pantrio/rights/AccessKeys.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace db {
class Database;
}

/** Utilities > "User Rights...", captioned "User Rights", for administrators: the users with
 *  their roles and "User:", "Role:" and "Assign" to give a user a role (the host's user names
 *  are typed: the host offers no list of them), and every role's keys, one row per command and
 *  a column per role, checked where the role holds it (an administrator holds every one). Each
 *  change is stored at once, written to the host's History with the signed-on user's name and,
 *  in client-server mode, held by the server as well. A note says what the database's mode
 *  makes of the rights: a file-server database is a file that whoever may open it may change
 *  outside the program, so there only the program's own checks hold. Lives until the host
 *  ends. */
class UserRightsForm : public QWidget {
    Q_OBJECT
public:
    using UserName = std::function<QString()>;
    UserRightsForm(db::Database& db, UserName currentUser, QWidget* owner = nullptr);
    ~UserRightsForm() override;

    void btnAssignClick();
    /** Reads the users and the keys again. */
    void reload();

    /** The columns of the keys' grid after the command. */
    static int roleColumn(pantrio::Rights::Role role) { return static_cast<int>(role); }
    /** The row of an access key in the keys' grid; -1 when it is not there. */
    int keyRow(const QString& accessKey) const;

    QComboBox* cboUser() const { return m_cboUser; }
    QComboBox* cboRole() const { return m_cboRole; }
    QPushButton* btnAssign() const { return m_btnAssign; }
    QTableWidget* tblUsers() const { return m_tblUsers; }
    QTableWidget* tblKeys() const { return m_tblKeys; }
    QLabel* lblMode() const { return m_lblMode; }

    /** The note on what the mode of the database makes of the rights. */
    static QString fileServerNote();
    static QString clientServerNote();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tblUsersCurrentRowChanged();
    void tblKeysItemChanged(QTableWidgetItem* item);

    db::Database& m_db;
    UserName m_currentUser;
    QLabel* m_lblMode = nullptr;
    QLabel* m_lblSignedOn = nullptr;
    QTableWidget* m_tblUsers = nullptr;
    QComboBox* m_cboUser = nullptr;
    QComboBox* m_cboRole = nullptr;
    QPushButton* m_btnAssign = nullptr;
    QTableWidget* m_tblKeys = nullptr;
    QPushButton* m_btnClose = nullptr;
    bool m_loading = false;
};
