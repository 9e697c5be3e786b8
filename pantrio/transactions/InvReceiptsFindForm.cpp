/*
 * Sets up the shared find dialog to search on ReceiptNo.
 */
#include "pantrio/transactions/InvReceiptsFindForm.h"

#include "pantrio/transactions/core/ReceiptRules.h"

namespace {

DocumentFindForm::Setup findSetup()
{
    DocumentFindForm::Setup s;
    s.caption = TfrmInvReceiptsFind::tr("Find Receipt");
    s.label = TfrmInvReceiptsFind::tr("Receipt no.");
    s.numberField = QStringLiteral("ReceiptNo");
    // The message is built by a callback because it includes the text the user looked for, unknown
    // until then.
    s.notFound = [](const QString& text) { return pantrio::ReceiptRules::notFoundMessage(text); };
    return s;
}

} // namespace

TfrmInvReceiptsFind::TfrmInvReceiptsFind(QWidget* owner)
    : DocumentFindForm(findSetup(), owner)
{
}

TfrmInvReceiptsFind::~TfrmInvReceiptsFind() = default;
