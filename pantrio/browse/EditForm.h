#pragma once

#include "pantrio/browse/ScreenParts.h"

#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>

class QFormLayout;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Database;
class Table;
} // namespace db

/** The common edit screen: a non-blocking window with its own cursor over the table, a page
 *  control (the first page shown on opening) and "&OK" / "&Cancel" on a bottom panel. Owned by
 *  the application and destroyed when closed; several may be open at once.
 *
 *  OK stores the row: the links' pending values are written, the row checks run (in the
 *  table's beforePost; throw ui::FieldError or ui::UserError to refuse), a key violation
 *  becomes the duplicate message on the number field, the buffers are written to disk, the
 *  list is moved to the stored key (best effort) and the screen closes. Cancel abandons the
 *  change. The close box asks "Do you want to save changes?" when there are changes.
 *
 *  A concrete screen gives in its constructor: the pages and linked controls, the caption
 *  for a new row, the name field, the key field, the duplicate message, the list's component
 *  name; sets its table's onNewRecord and beforePost; and ends with finishCreate(). */
class EditForm : public QWidget {
    Q_OBJECT
public:
    ~EditForm() override;

    db::Table& table() const { return *m_table; }
    db::Database& database() const { return m_db; }

    /** Starts a new row (the table's onNewRecord fills the defaults). */
    void startNew();
    /** Moves to the row whose key field equals key; ui::UserError when it no longer exists. */
    void openRow(const QVariant& key);

    /** OK and Cancel (screens whose rows carry lines of their own store and abandon more). */
    virtual void btnOKClick();
    virtual void btnCancelClick();

    /** True when the row is being changed and something was changed (typed but not yet written
     *  included). */
    bool hasChanges() const;

    QTabWidget* pages() const { return m_pages; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QWidget* bottomPanel() const { return m_bottomPanel; }

    /** The client size right after creation, kept per kind of edit screen. */
    QSize createdSize() const;
    void restoreCreatedSize();

protected:
    EditForm(db::Database& db, const QString& tableName, QWidget* owner = nullptr);

    // ---- configuration ----
    /** When the caption reads `caption` instead of the row's name. */
    enum class NewCaptionWhen {
        NewRowWithoutName, // a new row whose name is still empty (items, locations, vendors)
        WithoutName, // any row whose name is empty (currencies, banks, taxes)
    };
    void setNewCaption(
        const QString& caption, NewCaptionWhen when = NewCaptionWhen::NewRowWithoutName)
    {
        m_newCaption = caption;
        m_newCaptionWhen = when;
    }
    /** The field the caption shows; without one the caption stays as set. */
    void setNameField(const QString& field) { m_nameField = field; }
    void setKeyField(const QString& field) { m_keyField = field; }
    /** The message shown for a key violation, and the field to focus. */
    void setDuplicateMessage(const QString& message, QWidget* numberControl);
    /** The list repositioned after a store (component name); empty for none. */
    void setListFormName(const QString& name) { m_listFormName = name; }
    /** The screen's help topic, opened by its help command and by F1. */
    void setHelpTopic(int topic);
    /** A new page of the page control with a form layout for "Label: field" rows. */
    QFormLayout* addPage(const QString& title);
    /** The "Notes" page: a memo ("memoNotes") on the table's Notes field filling the page. */
    QPlainTextEdit* addNotesPage();
    /** Opens the table and applies FontFactor to the window; stores the created size. */
    void finishCreate();

    // ---- what concrete screens supply ----
    /** The read-only toggles applied when the screen is shown. */
    virtual void applyReadOnlyToggles() { }
    /** The control that gets the focus when the screen is shown. */
    virtual QWidget* firstField() const { return nullptr; }
    /** The caption on every data change: the new-row caption while the name is empty (of a new
     *  row, or of any row as set), else the name. */
    virtual void updateCaption();

    /** Stores the row (the first step of OK); throws what the store raises. */
    void store();
    /** Moves the list to the stored key; failures are ignored. */
    void repositionList(const QVariant& key);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /** Widens each line edit on a text field so that the field's characters (up to 50 of an
     *  average width) are in view. */
    void sizeBoxesToFields();
    /** Puts the bottom panel's buttons at the end of the Tab order. */
    void orderBottomButtonsLast();

    db::Database& m_db;
    pantrio::ScreenCursor<db::Table> m_table;
    QTabWidget* m_pages = nullptr;
    QWidget* m_bottomPanel = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QString m_newCaption;
    NewCaptionWhen m_newCaptionWhen = NewCaptionWhen::NewRowWithoutName;
    QString m_nameField;
    QString m_keyField;
    QString m_duplicateMessage;
    QWidget* m_numberControl = nullptr;
    QString m_listFormName;
    int m_helpTopic = 0;
};
