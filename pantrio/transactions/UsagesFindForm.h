#pragma once

#include "pantrio/transactions/DocumentFindForm.h"

/** The usage list's find dialog "Find Usage Record": a usage by its exact number. */
class TfrmUsagesFind : public DocumentFindForm {
    Q_OBJECT
public:
    explicit TfrmUsagesFind(QWidget* owner = nullptr);
    ~TfrmUsagesFind() override;
};
