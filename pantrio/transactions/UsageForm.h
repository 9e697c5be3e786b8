#pragma once

#include "pantrio/transactions/DocumentEntryForm.h"
#include "platform/db/Currency.h"

#include <QDate>
#include <QHash>
#include <memory>

class QCheckBox;
class QLineEdit;
class DateBox;

namespace pantrio::UsageRules {
class UnitCosts;
}

/** The usage entry screen (component "frmUsage"): usage number, printed mark, location, date,
 *  period and description over lines of quantity, item, override description, unit cost (the
 *  item's cost by its costing method when the item is chosen) and extended amount, with the
 *  running total InvoiceAmount. Numbered from ARInvCtl. An unposted usage whose location was
 *  deleted says so when it opens; "&Print..." previews it as a page. */
class TfrmUsage : public DocumentEntryForm {
    Q_OBJECT
public:
    TfrmUsage(db::Database& db, TdmLookUpsInv& lookups, bool quickReportA4 = false,
        QWidget* owner = nullptr);
    ~TfrmUsage() override;

    /** "&Print...": the usage as the screen shows it (its pending line stored first). */
    void btnPrintClick();

    QLineEdit* editUsageNo() const { return m_editUsageNo; }
    QCheckBox* chkPrinted() const { return m_chkPrinted; }
    DateBox* dateUsage() const { return m_dateUsage; }
    QLineEdit* editDescription() const { return m_editDescription; }
    QLineEdit* editTotal() const { return m_editTotal; }
    QPushButton* btnPrint() const { return m_btnPrint; }
    int overrideColumn() const { return m_overrideColumn; }
    int unitCostColumn() const { return m_unitCostColumn; }
    int extAmountColumn() const { return m_extAmountColumn; }
    /** "Best Before" beside the item: the soonest best-before of the item's stock left at the
     *  usage's location (so that the cook takes that one); empty when none is known. */
    int bestBeforeColumn() const { return m_bestBeforeColumn; }

protected:
    void startNewHeader(db::Dataset& header) override;
    void checkHeader(db::Dataset& header) override;
    void checkLine(db::Dataset& line) override;
    QString postedChangeMessage() const override;
    QString documentCaption() override;
    pantrio::DocumentRules::ItemMessages itemMessages() const override;
    int nextEnterColumn(int column) const override;
    QString closeQuestion() const override;
    void showEvent(QShowEvent* event) override;

private:
    db::Currency lineExtAmount(db::Dataset& line);
    /** InvoiceAmount := InvoiceAmount − the remembered old amount + `added`; empty without
     *  lines. */
    void moveTotal(db::Currency added);
    /** The location-gone message of an unposted usage, once it is shown. */
    void sayWhenLocationGone();
    /** The soonest best-before of the item at the usage's location (read once per item). */
    QDate soonestBestBefore(const QVariant& itemID);

    std::unique_ptr<pantrio::UsageRules::UnitCosts> m_costs;
    bool m_quickReportA4 = false;
    db::Currency m_oldExtAmount; // the changed line's amount before the change
    QLineEdit* m_editUsageNo = nullptr;
    QCheckBox* m_chkPrinted = nullptr;
    DateBox* m_dateUsage = nullptr;
    QLineEdit* m_editDescription = nullptr;
    QLineEdit* m_editTotal = nullptr;
    QPushButton* m_btnPrint = nullptr;
    int m_overrideColumn = -1;
    int m_unitCostColumn = -1;
    int m_extAmountColumn = -1;
    int m_bestBeforeColumn = -1;
    QHash<int, QDate> m_soonest; // ItemID -> soonest best-before at m_soonestAt
    QVariant m_soonestAt; // the location they were read for
    bool m_shownOnce = false;
};
