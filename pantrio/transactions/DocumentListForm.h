#pragma once

#include "pantrio/browse/FilterForm.h"
#include "pantrio/browse/ListForm.h"
#include "pantrio/shell/MainServices.h"
#include "pantrio/transactions/DocumentOpener.h"
#include "pantrio/transactions/core/DocumentReversal.h"

#include <QString>
#include <optional>

class QAction;
class TdmLookUpsInv;
class DocumentFindForm;
class PostForm;

/** The common list of a document (receipts, adjustments, usage) on the browse base: the
 *  documents newest period first, a filter by location and posted state, "&Post..." in the
 *  Records menu (the modal posting dialog; the list is read again when it posted), and the
 *  same dialog offered when the list is closed while documents wait to be posted.
 *
 *  Delete asks "Delete <kind> '<name>'?", then puts the document into edit (its record lock
 *  keeps other workstations off it), refuses a posted one with "... It has already been
 *  posted", and deletes its lines with it in one transaction. Edit opens a posted document
 *  too; its entry screen refuses any change. The inquiry screens open a document through
 *  pantrio::DocumentOpener; the main window runs the post command through PostCommand.
 *
 *  "Re&verse..." (Records menu) enters the reversal of the selected posted document and opens
 *  it (DocumentReversal: refusals for a document not posted, reversed already or a reversal
 *  itself).
 *
 *  A document's list gives its columns (the add...Column helpers) and ends its constructor with
 *  finishCreate(); it supplies its entry screen, its posting dialog, its delete texts and its
 *  printed list. */
class DocumentListForm : public ListForm,
                         public pantrio::DocumentOpener,
                         public pantrio::PostCommand {
    Q_OBJECT
public:
    /** What a document gives the base. */
    struct Setup {
        QString componentName; // "frmInvReceipts"
        QString headerTable; // "IReceipt"
        QString indexName; // "PeriodDateDESC"
        QString keyField; // "ReceiptID"
        QString lineTable; // "IRecDet"
        QString nameField; // the field naming a document in messages ("ReceiptNo")
        QString caption; // "Inventory Receipts"
        QString helpCaption; // "Inventory Receipts &Help"
        int helpTopic = 0;
        QString filterDialogName; // "frmInvReceiptsFilter"
        QString findDialogName; // empty: no find command
        pantrio::ReversalKind reversal; // what "Re&verse..." writes
        bool offerPostingOnClose = true; // closing the list offers the posting dialog
    };

    ~DocumentListForm() override;

    /** "&Post...": the posting dialog, modal; the list is read again when it ends with OK. */
    virtual void btnPostClick();
    /** "Re&verse...": the selected document's reversal, opened in its entry screen. */
    void mnuReverseClick();
    void runPostCommand() override { btnPostClick(); }
    void openDocument(int documentID) override;
    void btnFindClick() override;

    QAction* actPost() const { return m_actPost; }
    QAction* actReverse() const { return m_actReverse; }
    TdmLookUpsInv& lookups() const { return m_lookups; }

    /** The documents' filter dialog: "Location:" and "Posted" ("Yes", "No", "All"), giving
     *  "(WarehouseID = <id>)", "(Posted = true)" or "(Posted = false)", joined by " AND ". */
    static FilterForm::Setup filterSetup(const QString& caption);

    /** Reverses the document `key` of the kind: its refusal (shown), then the question (OK,
     *  Cancel), then the reversal written. The reversal's key; none when refused or
     *  cancelled. Throws what the engine throws. */
    static std::optional<int> reverseDocument(
        db::Database& db, const pantrio::ReversalKind& kind, int key, QWidget* parent);
    /** Opens the document `key` (a reversal just written) in its entry screen from the list
     *  `listFormName` (created when it does not exist), the list moved onto it. */
    static void openReversal(const QString& listFormName, int key);

protected:
    DocumentListForm(
        db::Database& db, TdmLookUpsInv& lookups, const Setup& setup, QWidget* owner = nullptr);

    // ---- columns
    /** "Period": the period, a slash and the year, right-aligned. */
    void addPeriodColumn(const QString& title, int width);
    /** A date in "dd mmm yy". */
    void addDateColumn(const QString& field, const QString& title, int width);
    void addTextColumn(const QString& field, const QString& title, int width);
    /** The name of the row's location. */
    void addLocationColumn(const QString& title, int width);
    /** "Yes" or "No", centred. */
    void addPostedColumn(const QString& title, int width);

    // ---- what documents supply
    /** The posting dialog of the document's kind (owned by the caller). */
    virtual PostForm* createPostDialog() = 0;
    /** The find dialog, when the list has one (owned by the application). */
    virtual DocumentFindForm* createDocumentFindDialog() { return nullptr; }
    /** The refusal of deleting a posted document named `name`. */
    virtual QString postedDeleteRefusal(const QString& name) const = 0;

    /** Deleting a document asks the access hook first. */
    bool canDeleteSelected() override;
    void deleteDependents() override;
    void closeEvent(QCloseEvent* event) override;

private:
    /** The posting dialog when it counts documents to post, and the list read again when it
     *  posted. */
    void postIfAny(bool onlyWhenAny);

    TdmLookUpsInv& m_lookups;
    Setup m_setup;
    QAction* m_actPost = nullptr;
    QAction* m_actReverse = nullptr;
};
