#pragma once

#include "pantrio/browse/EditForm.h"
#include "pantrio/browse/ScreenParts.h"
#include "pantrio/transactions/DocumentOpener.h"
#include "pantrio/transactions/core/DocumentReversal.h"
#include "pantrio/transactions/core/DocumentRules.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QFormLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class DateBox;
class DocumentLineDelegate;
class TdmLookUpsInv;

namespace db {
class Dataset;
class Table;
} // namespace db

namespace pantrio {
class DocumentLines;
}

namespace base {
class FieldError;
}
namespace ui {
using base::FieldError;
}

/** The common entry screen of a document (receipt, adjustment, usage): its header on the edit
 *  screen's cursor, and below it a grid of its lines, stored one by one as they are entered.
 *
 *  - The first change to the header or to any line puts the header into edit: a posted
 *    document refuses it with its information box (and so refuses every change), one posted
 *    meanwhile by another workstation is left without a word; otherwise the next line number
 *    is read. The first line change also takes the snapshot of the stored lines.
 *  - A line is stored with the document's checks and the next line number; choosing its item
 *    runs the item check (by number or by description).
 *  - OK stores the pending line and the header (the document's checks; a key violation gives
 *    the duplicate message), writes both tables, moves the list to the document and closes.
 *    Cancel discards the pending changes and gives the document back the lines of the
 *    snapshot. The close box asks "Do you want to save changes?" when something changed.
 *  - Keys: Enter to the next field or column (from the last column to the next line, and past
 *    the last line to a new one), Page Down to the lines (in the grid: a new line), Ctrl+Ins and
 *    Ctrl+Del, Shift+Tab from the first cell to the header, Escape in the grid undoes the line.
 *    Entering "Item no.", a double-click, its "..." button or Ctrl+Enter there open the item
 *    search. Leaving the grid returns it to its first line and column.
 *  - A bold red "POSTED" shows while the document is posted; the lines' pop-up then stays shut,
 *    and "&Reverse..." enters the document's reversal (DocumentReversal) and opens it. A
 *    reversal of a kind without a description says what it reverses under "POSTED".
 *
 *  A document's screen gives, in its constructor, the header rows (through the add...Row
 *  helpers, in tab order) and the line columns (add...Column), then ends with finishCreate();
 *  it supplies its numbering, its checks, its caption and its messages. */
class DocumentEntryForm : public EditForm, public pantrio::NewDocumentScreen {
    Q_OBJECT
public:
    /** What a document gives the base. */
    struct Setup {
        QString componentName; // "frmInvReceipt"
        QString headerTable; // "IReceipt"
        QString lineTable; // "IRecDet"
        QString keyField; // "ReceiptID"
        QStringList snapshotFields; // the line fields Cancel gives back
        QString listFormName; // "frmInvReceipts"
        int helpTopic = 0;
        QString pageTitle; // the page that holds header and lines
        pantrio::ReversalKind reversal; // what "&Reverse..." writes
    };

    ~DocumentEntryForm() override;

    db::Table& header() const { return table(); }
    db::Table& lines() const { return *m_lines; }
    pantrio::DocumentLines& documentLines() const { return *m_documentLines; }
    ui::DataGrid* grdLines() const { return m_grid; }
    QLabel* lblPosted() const { return m_lblPosted; }
    /** "Reversal of receipt 1001" on a reversal of a kind without a description. */
    QLabel* lblReversal() const { return m_lblReversal; }
    QPushButton* btnReverse() const { return m_btnReverse; }
    QMenu* popupLines() const { return m_popup; }
    QLineEdit* editPeriod() const { return m_editPeriod; }
    QLineEdit* editYear() const { return m_editYear; }
    ui::LookupCombo* cboLocation() const { return m_location.combo; }
    QPushButton* btnLocation() const { return m_location.button; }

    /** True while the document shown is posted. */
    bool isPosted() const;
    void takeBackOnCancel(std::function<void()> takeBack) override
    {
        m_takeBack = std::move(takeBack);
    }
    /** True once a header was stored since the screen opened. */
    bool headerStored() const { return m_headerStored; }

    void btnOKClick() override;
    void btnCancelClick() override;
    /** Ctrl+Ins: a new line, "Quantity" current. */
    void mnuNewLineClick();
    /** Ctrl+Del: deletes the current line. */
    void mnuDeleteLineClick();
    /** Opens the item search on the current line's item; OK gives the line the item chosen. */
    void openItemSearch();
    /** Gives the current line the item (as the item search or a cell does); 0 does nothing.
     *  False when it was refused (the refusal is shown). */
    bool chooseItem(int itemID, pantrio::DocumentRules::ItemChoice choice);
    /** The scan quantity of a barcode just taken, as the line's quantity when it is empty. */
    void fillScannedQuantity(double quantity);
    /** The location button: the locations list on the document's location. */
    void btnLocationClick();
    /** "&Reverse..." of a posted document: its reversal is entered, this screen closes and the
     *  reversal's opens, from the list. */
    void btnReverseClick();

    /** The grid's columns by role. */
    int quantityColumn() const { return m_quantityColumn; }
    int itemNoColumn() const { return m_itemNoColumn; }
    int descriptionColumn() const { return m_descriptionColumn; }

protected:
    DocumentEntryForm(
        db::Database& db, TdmLookUpsInv& lookups, const Setup& setup, QWidget* owner = nullptr);

    TdmLookUpsInv& lookups() const { return m_lookups; }

    // ---- building the header, in tab order
    QFormLayout* headerForm() const { return m_headerForm; }
    /** A text box on a header field ("edit" + field); with a hint when given. */
    QLineEdit* addTextRow(const QString& caption, const QString& field, const QString& hint = {});
    /** The date box on a header date field (typed text read by Date2000). */
    DateBox* addDateRow(const QString& caption, const QString& field);
    /** The period (1 to 12, at most two characters) and the year typed as two digits. */
    void addPeriodRow(const QString& caption);
    /** The location list (the lookup's locations by name; Delete clears it) and its button. */
    void addLocationRow(const QString& caption);
    /** Adds a row of widgets of the document's own. */
    void addHeaderRow(
        const QString& caption, QWidget* field, std::initializer_list<QWidget*> beside);

    // ---- the line columns
    int addQuantityColumn(const QString& field, const QString& title, int width);
    int addItemNoColumn(const QString& title, int width);
    int addItemDescriptionColumn(const QString& title, int width);
    int addCostColumn(const QString& field, const QString& title, int width);
    /** A column `field` of dates the document keeps beside its lines, not a field of theirs:
     *  `read` gives grid row n's date, `show` its text, `write` takes the date (null: none) the
     *  user types, as the date boxes take dates, once the line is in edit. */
    int addKeptDateColumn(const QString& field, const QString& title, int width,
        std::function<QVariant(int row)> read, std::function<QString(const QVariant&)> show,
        std::function<void(const QVariant&)> write);

    /** Opens the tables, installs the field rules, then the edit screen's own finishing. */
    void finishCreate();
    /** A button of the document's own on the bottom panel, before OK and Cancel. */
    QPushButton* addBottomButton(const QString& text, const QString& objectName);
    /** Stores the line being entered (the line's checks; an untouched new line is dropped), so
     *  that the stored lines are the ones shown; throws its refusal. */
    void settlePendingLine() { settleLine(); }

    // ---- what documents supply
    /** The new header's key, number and defaults (its new-record step). */
    virtual void startNewHeader(db::Dataset& header) = 0;
    /** The checks before the header is stored, in the document's order. */
    virtual void checkHeader(db::Dataset& header) = 0;
    /** The checks before a line is stored. */
    virtual void checkLine(db::Dataset& line) = 0;
    /** The information box of a change to a posted document. */
    virtual QString postedChangeMessage() const = 0;
    /** The window caption for the header as it stands. */
    virtual QString documentCaption() = 0;
    /** The texts of the item checks. */
    virtual pantrio::DocumentRules::ItemMessages itemMessages() const;
    /** Where Shift+Tab from the grid's first cell goes: "Location:" unless said otherwise. */
    virtual QWidget* backtabTarget() const;
    /** The column Enter moves to from `column`; -1 for the next line's "Quantity". */
    virtual int nextEnterColumn(int column) const;
    /** The control that a refusal on this header field focuses; null for the linked one. */
    virtual QWidget* focusForField(const QString& field) const;
    /** Called whenever the header changes (row, state, a field), after the screen's own steps. */
    virtual void headerChanged() { }
    /** The question of the close box. */
    virtual QString closeQuestion() const;
    /** Writes what the document's own header controls still hold (before the header is
     *  stored); throws to stop the store. */
    virtual void commitHeaderControls() { }
    /** After OK has stored the header and the lines: what the document keeps beside them is
     *  written now; throws to keep the screen open (the lines stay stored). */
    virtual void documentStored() { }
    /** A key for the focused header control of the document's own; true when consumed. */
    virtual bool windowKey(QWidget* focused, QKeyEvent* key)
    {
        Q_UNUSED(focused);
        Q_UNUSED(key);
        return false;
    }

    void updateCaption() override;
    /** The first header field: the focus goes there when the screen shows. */
    QWidget* firstField() const override { return m_firstField; }
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void headerNewRecord(db::Dataset& header);
    void headerBeforeEdit(db::Dataset& header);
    void headerAfterEdit(db::Dataset& header);
    void headerBeforePost(db::Dataset& header);
    void beginLineChange();
    void lineNewRecord(db::Dataset& line);
    void lineBeforePost(db::Dataset& line);
    void itemValidate(const QVariant& value);
    /** Rethrows a refusal with the control the screen gives it (the grid for the lines). */
    [[noreturn]] void refuse(const ui::FieldError& e);
    void showHeaderState();

    /** Stores the pending line: an untouched new line is dropped, any other stored. */
    void settleLine();
    /** OK's steps; false (shown) when a store failed. */
    bool saveDocument();
    /** Cancel's steps. */
    void abandonDocument();
    /** The screen's own key steps (Page Down to the lines, the document's own); true when
     *  consumed. */
    bool handleWindowKey(QObject* watched, QKeyEvent* key);
    /** False (after the posted document's box) when the lines may not be typed into. */
    bool mayEditLine();
    bool gridKey(QKeyEvent* key);
    void gridCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void gridLeft();
    /** Makes `column` of the current line current without opening the item search. */
    void setCurrentColumn(int column);
    void appendLine();

    TdmLookUpsInv& m_lookups;
    Setup m_setup;
    pantrio::ScreenCursor<db::Table> m_lines;
    std::unique_ptr<pantrio::DocumentLines> m_documentLines;
    QFormLayout* m_headerForm = nullptr;
    QWidget* m_firstField = nullptr;
    ui::DataGrid* m_grid = nullptr;
    DocumentLineDelegate* m_delegate = nullptr;
    QLabel* m_lblPosted = nullptr;
    QLabel* m_lblReversal = nullptr;
    QPushButton* m_btnReverse = nullptr;
    QMenu* m_popup = nullptr;
    QLineEdit* m_editPeriod = nullptr;
    QLineEdit* m_editYear = nullptr;
    pantrio::LookupRow m_location;
    int m_quantityColumn = -1;
    int m_itemNoColumn = -1;
    int m_descriptionColumn = -1;
    bool m_headerStored = false;
    pantrio::DocumentRules::LineFigure m_quantityField; // "Quantity": its field and title
    pantrio::DocumentRules::LineFigure m_costField; // the typed unit cost, when there is one
    bool m_restoring = false; // Cancel gives the stored lines back
    std::function<void()> m_takeBack; // the document is new to the user: Cancel takes it back
    /** Runs the take-back of a document new to the user, once. */
    void takeBack();

    QVariant m_shownReversalOf; // the original whose name m_reversalNote holds
    QString m_reversalNote;
    bool m_quietColumn = false; // a column made current by the screen opens no item search
    pantrio::DocumentRules::ItemChoice m_choice = pantrio::DocumentRules::ItemChoice::ByNumber;
};
