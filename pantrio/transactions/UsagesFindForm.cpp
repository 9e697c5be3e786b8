/*
 * Supplies the base find dialog with what it needs for usages: the search runs on UsageNo, and the
 * not-found message is built from the text typed.
 */
#include "pantrio/transactions/UsagesFindForm.h"

#include "pantrio/transactions/core/UsageRules.h"

namespace {

DocumentFindForm::Setup findSetup()
{
    DocumentFindForm::Setup s;
    s.caption = TfrmUsagesFind::tr("Find Usage Record");
    s.label = TfrmUsagesFind::tr("Usage no.:");
    s.numberField = QStringLiteral("UsageNo");
    s.notFound = [](const QString& text) { return pantrio::UsageRules::notFoundMessage(text); };
    return s;
}

} // namespace

TfrmUsagesFind::TfrmUsagesFind(QWidget* owner)
    : DocumentFindForm(findSetup(), owner)
{
}

TfrmUsagesFind::~TfrmUsagesFind() = default;
