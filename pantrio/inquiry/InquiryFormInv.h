#pragma once

#include "pantrio/masters/BrowseTargetsInv.h"
#include "platform/ui/Application.h"

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class TdmLookUpsInv;
class TfrmInquiryFilterInv;

namespace db {
class Database;
class Dataset;
} // namespace db

namespace ui {
class DataGrid;
}

/** The common inquiry screen: a read-only grid over what posting produced, narrowed by its own
 *  filter dialog, with the menus File ("&Print...", "E&xit"), View ("&Filter...", the screen's
 *  own entries, "&Refresh" F5) and Help, and the button "Fil&ter". It has no New, Edit or
 *  Delete: nothing here writes to the database. One instance per kind, owned by the application
 *  and named by its component name; closing only hides it. The browse pattern's window sizing
 *  (twelve rows at the first showing, kept for the button bar's double-click) and FontFactor
 *  scaling apply.
 *
 *  A concrete screen gives its dataset (setDataset), caption, columns, help, filter dialog and
 *  printed list, and ends its constructor with finishCreate(). */
class TfrmInquiryInv : public QMainWindow, public pantrio::FilterTarget {
    Q_OBJECT
public:
    ~TfrmInquiryInv() override;

    db::Database& database() const { return m_db; }
    TdmLookUpsInv& lookups() const { return m_lookups; }
    ui::DataGrid* grid() const { return m_grid; }

    // The commands.
    void mnuPrintClick();
    void mnuExitClick() { close(); }
    void mnuRefreshClick();
    void btnFilterClick();
    void mnuHelpClick();

    /** The show step: the first time, sizes the window to twelve grid rows and keeps that
     *  size; then reads the rows again, goes to the first row and sets the caption. */
    void runShowStep() override;
    /** What the main window's action does: the filter switched off and its mark cleared, an
     *  existing filter dialog reset (as its Reset), the rows read again, a minimised window
     *  restored, the screen shown and brought to the front. */
    void openUnfiltered();

    /** The screen's filter dialog (component name filterDialogName()), made on first use when
     *  `create`; null when there is none yet. */
    TfrmInquiryFilterInv* filterDialog(bool create = true);
    const QString& filterDialogName() const { return m_filterDialogName; }

    // FilterTarget: the mark; the expression and the flag are the concrete dataset's.
    void setFilterMark(bool mark) override;
    bool filterMark() const override { return m_filterMark; }

    QSize savedSize() const { return m_savedSize; }
    void restoreSavedSize();

    /** The paper of the printed list (the data module's A4 flag); until set, the default
     *  printer's paper decides. */
    void setQuickReportA4(bool a4) { m_quickReportA4 = a4 ? 1 : 0; }
    bool quickReportA4() const;

    const QString& baseCaption() const { return m_baseCaption; }

    QMenu* mnuFile() const { return m_mnuFile; }
    QMenu* mnuView() const { return m_mnuView; }
    QMenu* mnuHelp() const { return m_mnuHelp; }
    QMenu* popupMenu() const { return m_popup; }
    QWidget* buttonBar() const { return m_buttonBar; }
    QAction* actPrint() const { return m_actPrint; }
    QAction* actExit() const { return m_actExit; }
    QAction* actFilter() const { return m_actFilter; }
    QAction* actRefresh() const { return m_actRefresh; }
    QAction* actHelp() const { return m_actHelp; }
    QPushButton* btnFilter() const { return m_btnFilter; }

signals:
    /** The caption or the filter state changed. */
    void filterStateChanged();

protected:
    TfrmInquiryInv(db::Database& db, TdmLookUpsInv& lookups, const QString& componentName,
        const QString& filterDialogName, QWidget* owner);

    /** The rows the grid shows (owned by the concrete screen). */
    void setDataset(db::Dataset& dataset);
    /** The caption; "<caption> (Filtered)" while the filter mark is set. */
    void setBaseCaption(const QString& caption);
    /** The topic of the Help entry and of F1 on this screen. */
    void setHelpTopic(int topic)
    {
        m_helpTopic = topic;
        ui::Application::setHelpTopic(this, topic);
    }
    void setHelpCaption(const QString& caption);
    /** A button of the button bar, after those there are. */
    QPushButton* addButton(const QString& text);
    /** Fits the window's width to the columns. */
    void finishCreate();
    void updateCaption();
    /** Narrows the screen to what the filter dialog, set by `choose`, has chosen (its other
     *  choices reset first), reads the rows again and shows the screen. */
    void showNarrowed(const std::function<void(TfrmInquiryFilterInv&)>& choose);

    /** The filter dialog of this screen, owned by the application. */
    virtual TfrmInquiryFilterInv* createFilterDialog() = 0;
    /** Previews the printed list of the screen's current rows. */
    virtual void printList() = 0;
    /** Reads the rows again, staying on the current row where it still exists. */
    virtual void reRead() = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& text, void (TfrmInquiryInv::*slot)());

    db::Database& m_db;
    TdmLookUpsInv& m_lookups;
    db::Dataset* m_dataset = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QWidget* m_buttonBar = nullptr;
    QMenu* m_mnuFile = nullptr;
    QMenu* m_mnuView = nullptr;
    QMenu* m_mnuHelp = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_actPrint = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actFilter = nullptr;
    QAction* m_actRefresh = nullptr;
    QAction* m_actHelp = nullptr;
    QPushButton* m_btnFilter = nullptr;
    QString m_baseCaption;
    QString m_filterDialogName;
    int m_helpTopic = 0;
    bool m_filterMark = false;
    int m_quickReportA4 = -1;
    QSize m_savedSize;
};
