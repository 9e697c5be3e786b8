#pragma once

#include "pantrio/inquiry/InquiryFilterForm.h"

#include <QSpinBox>

class QCheckBox;
class QComboBox;

namespace db {
class Database;
}

/** A number box that can stand for "all": while it does it reads "<All>" and takes no typing,
 *  and its up/down buttons ask (allCleared) to stand for its number again instead of stepping. */
class AllSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void setAll(bool all);
    bool isAll() const { return m_all; }
    void stepBy(int steps) override;

signals:
    void stepWhileAll();

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    StepEnabled stepEnabled() const override;

private:
    bool m_all = false;
};

/** "Inventory History Filter" (component "frmInvHistoryFilter"): location, item, the
 *  transaction type ("Adjustments", "Usage", "PO Receipts"; Delete clears it), the year (0 to
 *  2050) and the period (1 to 12), each with its "All" box, ticked at first. Clearing the
 *  year's "All" fills in the organisation's current fiscal year (1997 while it has none), the
 *  period's fills in 1; pressing a box's up/down buttons clears its "All". */
class TfrmInvHistoryFilter : public InquiryFilterForm {
    Q_OBJECT
public:
    TfrmInvHistoryFilter(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);

    pantrio::InquiryFilterChoices choices() const override;

    /** The chosen type's code (1, 5 or 3); 0 when none. */
    int transType() const;
    void setTransType(int transType);

    QComboBox* cboTransType() const { return m_cboTransType; }
    AllSpinBox* spinYear() const { return m_spinYear; }
    QCheckBox* chkAllYears() const { return m_chkAllYears; }
    AllSpinBox* spinPeriod() const { return m_spinPeriod; }
    QCheckBox* chkAllPeriods() const { return m_chkAllPeriods; }

protected:
    void resetChoices() override;
    void takeSnapshot() override;
    void restoreSnapshot() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkAllYearsClick();
    void chkAllPeriodsClick();
    /** The organisation's current fiscal year; 1997 when it has none. */
    int fiscalYear() const;

    db::Database& m_db;
    QComboBox* m_cboTransType = nullptr;
    AllSpinBox* m_spinYear = nullptr;
    QCheckBox* m_chkAllYears = nullptr;
    AllSpinBox* m_spinPeriod = nullptr;
    QCheckBox* m_chkAllPeriods = nullptr;
    struct Snapshot {
        int typeIndex = -1;
        bool allYears = true;
        bool allPeriods = true;
        int year = 0;
        int period = 1;
    } m_snapshot;
};
