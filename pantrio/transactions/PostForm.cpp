#include "pantrio/transactions/PostForm.h"

#include "pantrio/shell/Components.h"
#include "pantrio/transactions/TodayForm.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/core/DocumentKeys.h"
#include "pantrio/transactions/core/PostingKind.h"
#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

PostForm::PostForm(db::Database& db, std::unique_ptr<pantrio::PostingKind> kind, QWidget* owner)
    : QDialog(owner ? owner : ui::Application::instance())
    , m_kind(std::move(kind))
{
    m_runner = std::make_unique<pantrio::PostingRunner>(db, *m_kind);
    m_runner->setRetry([this](const QString& message) {
        return ui::Prompter::current().ask(QString(), message, ui::Prompter::Icon::Error,
                   ui::Prompter::Buttons::RetryCancel, ui::Prompter::Answer::Retry, this)
            == ui::Prompter::Answer::Retry;
    });
    m_runner->select();

    setWindowTitle(m_kind->caption());
    auto* layout = new QVBoxLayout(this);
    m_lblCount = new QLabel(m_kind->countText(m_runner->documentCount()), this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblCount->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_lblCount);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setRange(0, qMax(1, m_runner->documentCount()));
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    const ui::DialogButtons buttons = ui::addOkCancel(layout, this, ui::ButtonsAt::Centre);
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    connect(m_btnOK, &QPushButton::clicked, this, &PostForm::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(fontMetrics().horizontalAdvance(m_lblCount->text()) * 2);
}

PostForm::~PostForm() = default;

void PostForm::refreshSelection()
{
    m_runner->select();
    m_lblCount->setText(m_kind->countText(m_runner->documentCount()));
    m_progress->setRange(0, qMax(1, m_runner->documentCount()));
    m_progress->setValue(0);
}

void PostForm::btnOKClick()
{
    int result = QDialog::Rejected;
    ui::guarded(this, [this, &result] {
        if (m_runner->documentCount() == 0)
            return;
        // Whichever way the dialog was reached, only whoever may post posts.
        if (!pantrio::SecurityCheck(
                pantrio::documentAccessKey("Post", m_kind->headerTable()), m_kind->caption()))
            return;
        // A document being changed here would be posted under the user's hands.
        if (auto* app = ui::Application::instance();
            app && app->findFormWidget(m_kind->entryFormName()))
            throw ui::UserError(m_kind->conflictMessage());
        m_runner->lockTables(); // Cancel in its box throws the lock error; nothing is written
        result = QDialog::Accepted;
        ui::BusyCursor busy;
        m_progress->setRange(0, m_runner->documentCount());
        m_progress->setValue(0);
        try {
            m_result = m_runner->post([this](int done, int) { m_progress->setValue(done); });
            // Another workstation posted some of them first (while its locks kept this run
            // waiting, say): the run tells what it did and what it found done.
            if (m_result.skipped > 0)
                ui::Prompter::current().information(
                    tr("This run posted %1 document(s); %2 had been posted by another "
                       "workstation meanwhile.")
                        .arg(m_result.posted)
                        .arg(m_result.skipped),
                    this);
            // The documents the run left unposted, each with its reason.
            if (!m_result.heldBack.isEmpty())
                ui::Prompter::current().warning(
                    m_result.heldBack.join(QStringLiteral("\r\r")), this);
        } catch (...) {
            // A long run ends normally: what stopped it shows in a plain box, and what it
            // posted before stays posted.
            ui::showException(this, std::current_exception(), ui::ErrorBox::Plain);
        }
    });
    // What waits has changed: an open Today window shows it.
    if (result == QDialog::Accepted)
        if (auto* app = ui::Application::instance())
            if (auto* today = app->findForm<TodayForm>(pantrio::Components::Today);
                today && today->isVisible())
                today->refresh();
    done(result);
}
