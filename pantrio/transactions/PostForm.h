#pragma once

#include "pantrio/transactions/core/PostingRunner.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace db {
class Database;
}

namespace pantrio {
class PostingKind;
}

/** The one modal posting dialog, for every kind of document: on creation it selects the
 *  unposted documents once and says how many ("3 receipt(s) to be posted"); OK posts exactly
 *  those, each as one transaction, with the progress bar following, and ends with OK (also
 *  after a run that failed part way, whose error shows in a plain box: the documents before it
 *  stay posted; documents the kind held back are named in one warning afterwards). Nothing to post,
 * an entry screen of the kind open in this program, or a table lock the user gives up on end it
 * with Cancel, nothing written. Cancel closes it unposted. */
class PostForm : public QDialog {
    Q_OBJECT
public:
    /** Selects the documents (db::EngineError reaches the caller). */
    PostForm(
        db::Database& db, std::unique_ptr<pantrio::PostingKind> kind, QWidget* owner = nullptr);
    ~PostForm() override;

    const pantrio::PostingKind& kind() const { return *m_kind; }
    int documentCount() const { return m_runner->documentCount(); }
    /** What the last run posted and skipped. */
    const pantrio::PostingRunner::Result& runResult() const { return m_result; }

    void btnOKClick();
    /** Selects the unposted documents again and says how many (for a dialog kept between
     *  showings). */
    void refreshSelection();

    QLabel* lblCount() const { return m_lblCount; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }

private:
    std::unique_ptr<pantrio::PostingKind> m_kind;
    std::unique_ptr<pantrio::PostingRunner> m_runner;
    pantrio::PostingRunner::Result m_result;
    QLabel* m_lblCount = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
