#pragma once

#include "pantrio/transactions/DocumentFindForm.h"

/** The receipt list's find dialog "Find Receipt": a receipt number, found exactly. */
class TfrmInvReceiptsFind : public DocumentFindForm {
    Q_OBJECT
public:
    explicit TfrmInvReceiptsFind(QWidget* owner = nullptr);
    ~TfrmInvReceiptsFind() override;
};
