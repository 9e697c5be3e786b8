#pragma once

#include "pantrio/transactions/DocumentFindInvForm.h"

/** The receipt list's find dialog "Find Receipt": a receipt number, found exactly. */
class TfrmInvReceiptsFind : public TfrmDocumentFindInv {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsFind(QWidget* owner = nullptr);
    ~TfrmInvReceiptsFind() override;
};
