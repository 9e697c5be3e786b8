#pragma once

#include "pantrio/browse/BrowseForm.h"
#include "pantrio/browse/BrowseTargets.h"
#include "pantrio/browse/DeleteChecks.h"
#include "pantrio/browse/ScreenParts.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class QWidget;

namespace db {
class Database;
class Table;
class Transaction;
} // namespace db

namespace ui {
class DataGrid;
}

class EditForm;
class FilterForm;
class FindForm;

/** The common list screen: a browse window (BrowseForm) over a table cursor in a chosen
 *  index, optionally narrowed by a filter, with the commands New, Edit, Delete, Find, Filter,
 *  Sort by, Refresh, Print, Export CSV, Exit and Help. One instance per kind, owned by the
 * application and named by its component name; closing only hides it. Its index, filter, filter
 * mark and saved size survive hiding.
 *
 *  A concrete list gives, in its constructor: the caption, the grid's columns, the key field,
 *  the fields that name a row in messages, the sort entries, help topic, the filter and find
 *  dialogs' component names (optional), the integrity checks; and overrides createEditForm()
 *  (and createFilterDialog()/createFindDialog() when it has those dialogs). It ends its
 *  constructor with finishCreate(), which opens the table and applies FontFactor. For example:
 *
 *      TfrmBanksInv::TfrmBanksInv(db::Database& db, QWidget* owner)
 *          : ListForm(db, "frmBanksInv", "Bank", "BankName1", owner)
 *      {
 *          setBaseCaption(tr("Banks"));
 *          setKeyField("BankID");
 *          setRecordFields(QString(), "BankName");
 *          grid()->addColumn("BankName", tr("Name"), 250);
 *          setIntegrityChecks({ { "Vendor", "BankID", tr("Vendor(s) use this bank") } });
 *          actPrint()->setVisible(false);
 *          finishCreate();
 *      }
 *      EditForm* TfrmBanksInv::createEditForm() { return new BankForm(database()); }
 *
 *  The edit screen (EditForm) adds its pages and links, its table's onNewRecord (defaults,
 *  numbering) and beforePost (row checks throwing ui::FieldError), the new-row caption, the
 *  name and key fields, the duplicate message and the list's name. */
class ListForm : public BrowseForm, public pantrio::FindTarget {
    Q_OBJECT
public:
    ~ListForm() override;

    db::Table& table() const { return *m_table; }
    db::Database& database() const { return m_db; }

    // The commands (also run by tests and by the main window).
    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    /** Opens the find dialog; a list whose find dialog is not the common one opens its own. */
    virtual void btnFindClick();
    void btnFilterClick() override;
    /** Asks for a file name and writes the list's rows as CSV (ExportGridCsv). */
    void mnuExportCsvClick();
    /** Chooses a sort entry by its index name (as its radio entry does). */
    void sortBy(const QString& indexName);

    /** Writes every row of the grid's dataset, under its range, filter and order, as a CSV
     *  file at `path` (print::writeCsvFile, the locale's list separator, no mark column): a
     *  heading line of the shown columns' titles in the grid's column order, then per row the
     *  values those columns show, numbers unformatted, dates ISO, a lookup column's looked-up
     *  value. The rows are read by position through the dataset's windows, never all at once,
     *  and the dataset's current row does not move. False with *error when the file cannot be
     *  written; EngineError from the database reaches the caller (the file is left as it was). */
    static bool ExportGridCsv(ui::DataGrid& grid, const QString& path, QString* error);

    /** The key of the selected row; null when the list is empty. */
    QVariant selectedKey() const;

    /** What the main window's action does: restores a minimised screen, runs the show step
     *  again when it is already visible, shows it and brings it to the front. */
    void bringUp();
    /** Resets the filter dialog if it exists (as its Reset does), clears the filter mark and
     *  switches the filter off. */
    void resetFilter();

    // FilterTarget
    void setFilterExpression(const QString& expression) override;
    QString filterExpression() const override;
    void setFiltered(bool filtered) override;
    bool isFiltered() const override;
    // FindTarget
    bool locateKey(const QString& field, const QVariant& key) override;

    // Menus and commands, for lists that add, hide or reorder entries.
    QMenu* mnuRecords() const { return m_mnuRecords; }
    QAction* actNew() const { return m_actNew; }
    QAction* actEdit() const { return m_actEdit; }
    QAction* actDelete() const { return m_actDelete; }
    QAction* actFind() const { return m_actFind; }
    QAction* actExportCsv() const { return m_actExportCsv; }
    QPushButton* btnNew() const { return m_btnNew; }
    QPushButton* btnEdit() const { return m_btnEdit; }
    QPushButton* btnDelete() const { return m_btnDelete; }
    QPushButton* btnFind() const { return m_btnFind; }
    QPushButton* btnFilter() const { return m_btnFilter; }

protected:
    /** componentName: the objectName the application finds the screen by ("frmItemsInv"). */
    ListForm(db::Database& db, const QString& componentName, const QString& tableName,
        const QString& indexName, QWidget* owner = nullptr);

    // ---- configuration, from the concrete list's constructor ----
    void setKeyField(const QString& field) { m_keyField = field; }
    /** The fields naming a row in the delete messages: "<number>: <name>", or "<name>" alone
     *  when there is no number field. */
    void setRecordFields(const QString& numberField, const QString& nameField);
    /** Adds a radio entry under View "&Sort by"; the first one added is marked. */
    void addSortEntry(const QString& caption, const QString& indexName, bool marked = false);
    void setFilterDialogName(const QString& name);
    void setFindDialogName(const QString& name);
    /** The checks run before a row is deleted; `kind` goes into their refusal ("tax "). */
    void setIntegrityChecks(QList<pantrio::IntegrityCheck> checks, const QString& kind = QString())
    {
        m_checks = std::move(checks);
        m_refusalKind = kind;
    }
    /** The show step only goes to the first row (no refresh). */
    void setShowStepPositionsOnly(bool only) { m_showStepPositionsOnly = only; }
    /** Repaints the list before its integrity checks run. */
    void setRepaintBeforeChecks(bool repaint) { m_repaintBeforeChecks = repaint; }
    /** Opens the table and applies FontFactor to the columns and the window width. */
    void finishCreate();

    // ---- what concrete lists supply ----
    /** A new edit screen for this list (owned by the application, deleted on close). */
    virtual EditForm* createEditForm() = 0;
    /** The filter and find dialogs, created on first use (owned by the application). */
    virtual FilterForm* createFilterDialog() { return nullptr; }
    virtual FindForm* createFindDialog() { return nullptr; }
    /** Runs before anything of Delete; return false to stop (after telling the user). */
    virtual bool canDeleteSelected() { return true; }
    /** The row's text in the delete messages (the record fields by default). */
    virtual QString recordText() const;
    /** The delete question: "Delete '<recordText()>'?" unless a list words it otherwise. */
    virtual QString deleteConfirmation() const;
    /** Deletes the rows the list owns (location balances, vendor contacts); after the checks,
     *  inside the transaction that also deletes the row. */
    virtual void deleteDependents() { }
    /** Previews the list report with the list's index, filter and filtered flag. */
    virtual void printList(const QString& indexName, const QString& filter, bool filtered);

    /** The table's before-delete step: confirmation, repaint, integrity checks, dependents. */
    void tableBeforeDelete();
    /** Opens an edit screen on the selected row's key. */
    void openEditForm(const QVariant& key);

    void reRead() override;
    void readForShowStep() override;
    void printRows() override;

    QList<QPushButton*> m_extraButtons;

private:
    db::Database& m_db;
    pantrio::ScreenCursor<db::Table> m_table;
    QMenu* m_mnuRecords = nullptr;
    QMenu* m_mnuSort = nullptr;
    QActionGroup* m_sortGroup = nullptr;
    QAction* m_actNew = nullptr;
    QAction* m_actEdit = nullptr;
    QAction* m_actDelete = nullptr;
    QAction* m_actFind = nullptr;
    QAction* m_actExportCsv = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnFind = nullptr;
    QPushButton* m_btnFilter = nullptr;

    QString m_keyField;
    QString m_numberField;
    QString m_nameField;
    QString m_filterDialogName;
    QString m_findDialogName;
    QList<pantrio::IntegrityCheck> m_checks;
    QString m_refusalKind;
    std::optional<db::Transaction>* m_deleteTransaction = nullptr; // while Delete runs
    bool m_showStepPositionsOnly = false;
    bool m_repaintBeforeChecks = false;
};
