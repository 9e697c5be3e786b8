/*
 * Joins the general posting dialog to the adjustment posting, which the dialog owns through a
 * unique_ptr.
 */
#include "pantrio/transactions/InvAdjustmentsPostForm.h"

#include "pantrio/transactions/core/AdjustmentPosting.h"

TfrmInvAdjustmentsPost::TfrmInvAdjustmentsPost(db::Database& db, QWidget* owner)
    : PostForm(db, std::make_unique<pantrio::AdjustmentPosting>(), owner)
{
}

TfrmInvAdjustmentsPost::~TfrmInvAdjustmentsPost() = default;
