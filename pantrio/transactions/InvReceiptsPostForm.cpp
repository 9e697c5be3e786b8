/*
 * Ties the shared posting dialog to receipts by handing PostForm a ReceiptPosting, which PostForm
 * then owns.
 */
#include "pantrio/transactions/InvReceiptsPostForm.h"

#include "pantrio/transactions/core/ReceiptPosting.h"

TfrmInvReceiptsPost::TfrmInvReceiptsPost(db::Database& db, QWidget* owner)
    : PostForm(db, std::make_unique<pantrio::ReceiptPosting>(), owner)
{
}

TfrmInvReceiptsPost::~TfrmInvReceiptsPost() = default;
