#pragma once

#include "pantrio/transactions/DocumentEntryForm.h"

class QLineEdit;
class DateBox;

/** The adjustment entry screen (component "frmInvAdjustment"): date, period, location and
 *  description over lines of a signed quantity and an item. Keyed from ItemCtl; an adjustment
 *  has no number of its own and is named by its description. */
class TfrmInvAdjustment : public DocumentEntryForm {
    Q_OBJECT
public:
    TfrmInvAdjustment(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmInvAdjustment() override;

    DateBox* dateAdjustment() const { return m_dateAdjustment; }
    QLineEdit* editDescription() const { return m_editDescription; }

protected:
    void startNewHeader(db::Dataset& header) override;
    void checkHeader(db::Dataset& header) override;
    void checkLine(db::Dataset& line) override;
    QString postedChangeMessage() const override;
    QString documentCaption() override;
    QWidget* backtabTarget() const override;

private:
    DateBox* m_dateAdjustment = nullptr;
    QLineEdit* m_editDescription = nullptr;
};
