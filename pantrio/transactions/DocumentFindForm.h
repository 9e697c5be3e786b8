#pragma once

#include "pantrio/browse/ListForm.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;

/** The find dialog of a document list: one box for the document's number, searched exactly
 *  (case counts) among the rows the list shows under its filter. Found, the list moves to the
 *  document and the dialog closes; not found, the box keeps the focus with its text selected and
 *  the refusal names the text. Empty text just closes. The box is emptied whenever the dialog
 *  closes. Created on first use, owned by the application and kept. */
class DocumentFindForm : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString caption; // "Find Receipt"
        QString label; // "Receipt no."
        QString numberField; // "ReceiptNo"
        std::function<QString(const QString&)> notFound; // "Receipt '<text>' not found"
    };

    explicit DocumentFindForm(const Setup& setup, QWidget* owner = nullptr);
    ~DocumentFindForm() override;

    /** The list to search (set by the list before it shows the dialog). */
    void setTarget(ListForm* list) { m_target = list; }

    void btnOKClick();

    QLineEdit* editNumber() const { return m_editNumber; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

    void done(int result) override; // every close empties the box

private:
    Setup m_setup;
    QPointer<ListForm> m_target;
    QLineEdit* m_editNumber = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
