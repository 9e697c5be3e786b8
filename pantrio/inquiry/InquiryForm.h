#pragma once

#include "pantrio/browse/BrowseForm.h"

#include <QString>
#include <functional>

class QAction;
class QPushButton;
class TdmLookUpsInv;
class InquiryFilterForm;

namespace db {
class Database;
}

/** The common inquiry screen: a browse window (BrowseForm) over what posting produced,
 *  narrowed by its own filter dialog, with the button "Fil&ter" and the screen's own entries in
 *  View. It has no New, Edit or Delete: nothing here writes to the database. Print first checks
 *  that a default printer is defined; the caption shows " (Filtered)" as soon as the filter
 *  mark is set.
 *
 *  A concrete screen gives its dataset (setDataset), caption, columns, help, filter dialog and
 *  printed list, and ends its constructor with finishCreate(). */
class InquiryForm : public BrowseForm {
    Q_OBJECT
public:
    ~InquiryForm() override;

    db::Database& database() const { return m_db; }
    TdmLookUpsInv& lookups() const { return m_lookups; }

    void btnFilterClick() override;
    /** File > Export CSV...: the rows under the filter and in the sort shown, the columns of
     *  the grid, into a file the user chooses (ListForm::ExportGridCsv), offered under the
     *  screen's caption and today's date. */
    void mnuExportCsvClick();
    QAction* actExportCsv() const { return m_actExportCsv; }

    /** What the main window's action does: the filter switched off and its mark cleared, an
     *  existing filter dialog reset (as its Reset), the rows read again, a minimised window
     *  restored, the screen shown and brought to the front. */
    void openUnfiltered();

    /** The screen's filter dialog (component name filterDialogName()), made on first use when
     *  `create`; null when there is none yet. */
    InquiryFilterForm* filterDialog(bool create = true);
    const QString& filterDialogName() const { return m_filterDialogName; }

    // FilterTarget: the mark, shown in the caption at once; the expression and the flag are
    // the concrete dataset's.
    void setFilterMark(bool mark) override;

    QPushButton* btnFilter() const { return m_btnFilter; }

protected:
    InquiryForm(db::Database& db, TdmLookUpsInv& lookups, const QString& componentName,
        const QString& filterDialogName, QWidget* owner);

    /** Narrows the screen to what the filter dialog, set by `choose`, has chosen (its other
     *  choices reset first), reads the rows again and shows the screen. */
    void showNarrowed(const std::function<void(InquiryFilterForm&)>& choose);

    /** The filter dialog of this screen, owned by the application. */
    virtual InquiryFilterForm* createFilterDialog() = 0;

private:
    db::Database& m_db;
    TdmLookUpsInv& m_lookups;
    QPushButton* m_btnFilter = nullptr;
    QAction* m_actExportCsv = nullptr;
    QString m_filterDialogName;
};
