#pragma once

#include "pantrio/browse/ListForm.h"

class QPushButton;
class TdmLookUpsInv;

/** The items list "Items" (component "frmItemsInv"): items in ItemNo or description order,
 *  with the filter and find dialogs, Copy, Totals and History, and the main window's item
 *  synchronisation as the first entry of its Records menu. */
class TfrmItemsInv : public ListForm {
    Q_OBJECT
public:
    TfrmItemsInv(db::Database& db, TdmLookUpsInv& lookups, QWidget* owner = nullptr);
    ~TfrmItemsInv() override;

    /** Puts the main window's action (owned by it) first in the Records menu. */
    void setSynchronizeAction(QAction* action);

    void btnCopyClick();
    void mnuTotalsClick();
    void mnuHistoryClick();

    QPushButton* btnCopy() const { return m_btnCopy; }
    QAction* actCopy() const { return m_actCopy; }
    QAction* actTotals() const { return m_actTotals; }
    QAction* actHistory() const { return m_actHistory; }

protected:
    EditForm* createEditForm() override;
    FilterForm* createFilterDialog() override;
    FindForm* createFindDialog() override;
    QString recordText() const override;
    void printList(const QString& indexName, const QString& filter, bool filtered) override;
    void deleteDependents() override;

private:
    /** Once the access hook allows it, hands the selected item to the inquiry screen named
     *  `componentName` (a pantrio::ItemInquiry); nothing happens while the program has none. */
    void runInquiry(const QString& componentName, const QString& accessKey, const QString& caption);

    TdmLookUpsInv& m_lookups;
    QPushButton* m_btnCopy = nullptr;
    QAction* m_actCopy = nullptr;
    QAction* m_actTotals = nullptr;
    QAction* m_actHistory = nullptr;
    QAction* m_synchronize = nullptr;
};
