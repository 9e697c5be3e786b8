#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace db {
class Table;
}

namespace ui {
class LookupCombo;
}

namespace pantrio {
class NumberLookupPair;
}

/** The common find dialog: a number box ("Item no.") searched exactly (case-sensitive, the
 *  whole text) after every key, a lookup list ("Description") of the lookup cursor's rows, and
 *  "OK" (default) and "Cancel" (Escape). OK moves the screen named by the caller name (a
 *  pantrio::FindTarget owned by the application) to the chosen key, or says
 *  "'<description>' not found" and stays open. Created on first use, owned by the application;
 *  it clears itself whenever it closes. */
class FindForm : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString caption; // "Find Item"
        QString numberLabel; // "Item no."
        QString lookupLabel; // "Description"
        QString numberField; // "ItemNo"
        QString keyField; // "ItemID", also the field the caller locates on
        QString displayField; // "ItemDescription"
        QString notFoundPrefix; // "Item no. '": the message is prefix + text + "' not found"
    };

    /** Opens the lookup cursor if it is closed (errors reach the caller). */
    FindForm(const Setup& setup, db::Table& lookup, QWidget* owner = nullptr);
    ~FindForm() override;

    /** The component name of the screen to move ("frmItemsInv", "frmInvTotals"). */
    void setCallerName(const QString& name) { m_callerName = name; }
    const QString& callerName() const { return m_callerName; }

    void btnOKClick();
    /** The number box's leaving step: an exact search that reports a number not found. */
    void editNumberExit();

    QLineEdit* editNumber() const { return m_editNumber; }
    ui::LookupCombo* cboLookup() const { return m_cboLookup; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

    void done(int result) override; // every close clears the dialog

private:
    Setup m_setup;
    QString m_callerName;
    QLineEdit* m_editNumber = nullptr;
    ui::LookupCombo* m_cboLookup = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    pantrio::NumberLookupPair* m_pair = nullptr;
};
