/*
 * Fits the shared find dialog to receipts: it searches ReceiptNo, and the message for a miss is
 * built by ReceiptRules from the text passed to the callback.
 */
#include "pantrio/transactions/InvReceiptsFindForm.h"

#include "pantrio/transactions/core/ReceiptRulesInv.h"

namespace {

TfrmDocumentFindInv::Setup findSetup()
{
    TfrmDocumentFindInv::Setup s;
    s.caption = TfrmInvReceiptsFind::tr("Find Receipt");
    s.label = TfrmInvReceiptsFind::tr("Receipt no.");
    s.numberField = QStringLiteral("ReceiptNo");
    s.notFound = [](const QString& text) { return pantrio::ReceiptRules::notFoundMessage(text); };
    return s;
}

} // namespace

TfrmInvReceiptsFind::TfrmInvReceiptsFind(QWidget* owner)
    : TfrmDocumentFindInv(findSetup(), owner)
{
}

TfrmInvReceiptsFind::~TfrmInvReceiptsFind() = default;
