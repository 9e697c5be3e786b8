#pragma once

#include "pantrio/browse/EditForm.h"
#include "pantrio/shell/MainServices.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>

class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TdmLookUpsInv;

namespace ui {
class LookupCombo;
}

/** The organisation screen "Your Organization" (component "frmCompany"): the single Company
 *  row on three pages, "General" (name, fiscal year, the default period and the four period
 *  bounds as a period box and a two-digit year box each, address, tax number, phone),
 *  "Defaults" (client line items, net days, home currency with its button, invoice format) and
 *  "Notes" (the memo, with a "Word Wrap" pop-up entry); buttons "&OK", "&Cancel", "&Help".
 *
 *  Storing checks the name and the fiscal year, then re-reads the shared organisation cursor
 *  (the data module's) so that the entry screens see the new values at once. The screen is
 *  destroyed when it closes. */
class TfrmCompany : public EditForm, public pantrio::ShowStep {
    Q_OBJECT
public:
    /** Opens the currency and account lookups if closed, then its own Company cursor.
     *  `sharedCompany` (may be null) is re-read after every store. */
    TfrmCompany(db::Database& db, TdmLookUpsInv& lookups, db::Table* sharedCompany,
        QWidget* owner = nullptr);
    ~TfrmCompany() override;

    /** The show step: re-reads the row (unless it is being changed), inserts the row when the
     *  table has none, shows the "General" page and focuses the organisation name. */
    void runShowStep() override;

    void btnHelpClick();
    /** The button beside "Default Currency:": opens the currencies list on the home currency. */
    void btnCurrencyClick();

    QLineEdit* editCompanyName() const { return m_editCompanyName; }
    QLineEdit* editFiscalYear() const { return m_editFiscalYear; }
    /** The period box and the year box of a pair, by their period field ("DefaultPeriodPP",
     *  "WPeriodFromPP", "EPeriodFromPP", "WPeriodToPP", "EPeriodToPP"); null for others. */
    QLineEdit* periodEdit(const QString& periodField) const;
    QLineEdit* yearEdit(const QString& periodField) const;
    QLineEdit* editTaxNo() const { return m_editTaxNo; }
    QLineEdit* editDefaultNetDays() const { return m_editDefaultNetDays; }
    ui::LookupCombo* cboDefaultCurrency() const { return m_cboDefaultCurrency; }
    QPushButton* btnCurrency() const { return m_btnCurrency; }
    QRadioButton* rbSummarized() const { return m_rbSummarized; }
    QRadioButton* rbDetailed() const { return m_rbDetailed; }
    QRadioButton* rbSeparate() const { return m_rbSeparate; }
    QRadioButton* rbIntegrated() const { return m_rbIntegrated; }
    QPlainTextEdit* memoNotes() const { return m_memoNotes; }
    QAction* mnuWordWrap() const { return m_mnuWordWrap; }
    QPushButton* btnHelp() const { return m_btnHelp; }

protected:
    QWidget* firstField() const override { return m_editCompanyName; }
    void showEvent(QShowEvent* event) override;

private:
    TdmLookUpsInv& m_lookups;
    QPointer<db::Table> m_sharedCompany;
    QLineEdit* m_editCompanyName = nullptr;
    QLineEdit* m_editFiscalYear = nullptr;
    QHash<QString, QLineEdit*> m_periodEdits;
    QHash<QString, QLineEdit*> m_yearEdits;
    QLineEdit* m_editTaxNo = nullptr;
    QLineEdit* m_editDefaultNetDays = nullptr;
    ui::LookupCombo* m_cboDefaultCurrency = nullptr;
    QPushButton* m_btnCurrency = nullptr;
    QRadioButton* m_rbSummarized = nullptr;
    QRadioButton* m_rbDetailed = nullptr;
    QRadioButton* m_rbSeparate = nullptr;
    QRadioButton* m_rbIntegrated = nullptr;
    QPlainTextEdit* m_memoNotes = nullptr;
    QAction* m_mnuWordWrap = nullptr;
    QPushButton* m_btnHelp = nullptr;
};
