/*
 * Configures the shared find-by-number dialog for usages: the field searched, the texts shown, and
 * a function that words the failure message from the text looked for.
 */
#include "pantrio/transactions/UsagesFindForm.h"

#include "pantrio/transactions/core/UsageRulesInv.h"

namespace {

TfrmDocumentFindInv::Setup findSetup()
{
    TfrmDocumentFindInv::Setup s;
    s.caption = TfrmUsagesFind::tr("Find Usage Record");
    s.label = TfrmUsagesFind::tr("Usage no.:");
    s.numberField = QStringLiteral("UsageNo");
    s.notFound = [](const QString& text) { return pantrio::UsageRules::notFoundMessage(text); };
    return s;
}

} // namespace

TfrmUsagesFind::TfrmUsagesFind(QWidget* owner)
    : TfrmDocumentFindInv(findSetup(), owner)
{
}

TfrmUsagesFind::~TfrmUsagesFind() = default;
