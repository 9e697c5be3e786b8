/*
 * Runs the shared posting dialog for receipts by handing it a ReceiptPostingInv, which the base
 * class then owns.
 */
#include "pantrio/transactions/InvReceiptsPostForm.h"

#include "pantrio/transactions/core/ReceiptPostingInv.h"

TfrmInvReceiptsPost::TfrmInvReceiptsPost(db::Database& db, QWidget* owner)
    : TfrmPostInv(db, std::make_unique<pantrio::ReceiptPostingInv>(), owner)
{
}

TfrmInvReceiptsPost::~TfrmInvReceiptsPost() = default;
