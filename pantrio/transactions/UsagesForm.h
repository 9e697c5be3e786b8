#pragma once

#include "pantrio/transactions/DocumentListForm.h"

#include <functional>

class QMenu;

/** The usage list "Inventory Usage" (component "frmUsages"): date, location, usage number,
 *  posted state and period, the newest date first (or by usage number); filter by location and
 *  posted state, find by usage number, the printed list and a usage printed as a page, delete of
 *  the selected usage or of every unposted usage of one date (with the host's audit row), and
 *  "Post..." through the main window's usage posting. The delete commands are shut while the
 *  selected usage is posted. */
class TfrmUsages : public DocumentListForm {
    Q_OBJECT
public:
    /** `currentUser`: the signed-on user's name, written into the audit row of a delete by
     *  date (empty when not given). */
    TfrmUsages(db::Database& db, TdmLookUpsInv& lookups, std::function<QString()> currentUser = {},
        QWidget* owner = nullptr);
    ~TfrmUsages() override;

    /** "Specified Usage Date": every unposted usage of the date picked is deleted. */
    void mnuDeleteByDateClick();
    /** "Print &Selected Usage...": the selected usage as a page. */
    void mnuPrintSelectedClick();
    /** "Post...": the main window's usage posting (its kept dialog), then the list read again. */
    void btnPostClick() override;

    QMenu* mnuDelete() const { return m_mnuDelete; }
    QAction* actDeleteSelected() const { return m_actDeleteSelected; }
    QAction* actDeleteByDate() const { return m_actDeleteByDate; }
    QAction* actPrintSelected() const { return m_actPrintSelected; }
    QAction* popupDelete() const { return m_popupDelete; }

protected:
    EditForm* createEditForm() override;
    FilterForm* createFilterDialog() override;
    DocumentFindForm* createDocumentFindDialog() override;
    PostForm* createPostDialog() override;
    bool canDeleteSelected() override;
    QString deleteConfirmation() const override;
    QString postedDeleteRefusal(const QString& name) const override;
    void printList(const QString& indexName, const QString& filter, bool filtered) override;

private:
    /** The delete commands follow the selected usage's posted state. */
    void updateDeleteCommands();

    std::function<QString()> m_currentUser;
    QMenu* m_mnuDelete = nullptr;
    QAction* m_actDeleteSelected = nullptr;
    QAction* m_actDeleteByDate = nullptr;
    QAction* m_actPrintSelected = nullptr;
    QAction* m_popupDelete = nullptr;
};
