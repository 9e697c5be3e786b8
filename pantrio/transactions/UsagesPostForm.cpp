/*
 * Joins the shared posting dialog to the usage posting and shows the application's kept instance,
 * or nothing when there is no application object.
 */
#include "pantrio/transactions/UsagesPostForm.h"

#include "pantrio/shell/Components.h"
#include "pantrio/transactions/core/UsagePosting.h"
#include "platform/ui/Application.h"
#include "platform/ui/Modal.h"

#include <QShowEvent>

TfrmUsagesPost::TfrmUsagesPost(db::Database& db, QWidget* owner)
    : PostForm(db, std::make_unique<pantrio::UsagePosting>(), owner)
{
}

TfrmUsagesPost::~TfrmUsagesPost() = default;

void TfrmUsagesPost::ShowKept()
{
    auto* app = ui::Application::instance();
    if (auto* dialog = app ? app->form<TfrmUsagesPost>(pantrio::Components::UsagesPost) : nullptr)
        ui::execModal(*dialog);
}

// Spontaneous events come from the window system, for example on restoring a minimized window, and
// do not renew the selection.
void TfrmUsagesPost::showEvent(QShowEvent* event)
{
    // A kept dialog counts what waits now, not what waited when it was made.
    if (!event->spontaneous())
        refreshSelection();
    PostForm::showEvent(event);
}
