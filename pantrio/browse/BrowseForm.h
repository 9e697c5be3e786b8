#pragma once

#include "pantrio/browse/BrowseTargets.h"
#include "platform/ui/Application.h"

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPushButton;

namespace db {
class Dataset;
}

namespace ui {
class DataGrid;
}

/** The browse window that every list and inquiry screen is: a read-only grid ("grdList") over a
 *  dataset under a button bar, the menus File ("&Print...", "E&xit"), View ("&Filter...",
 *  "&Refresh" F5) and Help, a pop-up menu on the grid, and the caption with its " (Filtered)"
 *  suffix while the filter mark is set. One instance per kind, owned by the application and
 *  named by its component name; closing only hides it.
 *
 *  The show step runs whenever the screen becomes visible: the first time it sizes the window
 *  to twelve grid rows and keeps that size (a double-click on the button bar restores it), then
 *  it reads the rows, goes to the first row and sets the caption.
 *
 *  A subclass gives the dataset (setDataset) and adds its menus, entries and buttons; it says
 *  how its rows are read again (reRead) and printed (printRows), and ends its constructor with
 *  finishCreate(). */
class BrowseForm : public QMainWindow, public pantrio::FilterTarget {
    Q_OBJECT
public:
    ~BrowseForm() override;

    ui::DataGrid* grid() const { return m_grid; }

    // The commands.
    void mnuPrintClick();
    void mnuExitClick() { close(); }
    void mnuRefreshClick();
    void mnuHelpClick();
    /** Opens the screen's filter dialog. */
    virtual void btnFilterClick() = 0;

    /** The show step (see the class). Runs when the screen becomes visible. */
    void runShowStep() override;

    // FilterTarget: the mark; the expression and the flag are the dataset's.
    void setFilterMark(bool mark) override;
    bool filterMark() const override { return m_filterMark; }

    QSize savedSize() const { return m_savedSize; }
    void restoreSavedSize();

    /** The paper of printed lists (the data module's A4 flag); until set, the default printer's
     *  paper decides. */
    void setQuickReportA4(bool a4) { m_quickReportA4 = a4 ? 1 : 0; }
    bool quickReportA4() const;

    /** The caption without the filtered suffix. */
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

signals:
    /** The caption or the filter state changed. */
    void filterStateChanged();

protected:
    /** componentName: the objectName the application finds the screen by ("frmItemsInv"). */
    BrowseForm(const QString& componentName, QWidget* owner);

    /** The rows the grid shows (owned by the subclass). */
    void setDataset(db::Dataset& dataset);
    db::Dataset& dataset() const { return *m_dataset; }

    /** The caption; with captionShowsFilter it becomes "<caption> (Filtered)" while the
     *  filter mark is set. */
    void setBaseCaption(const QString& caption, bool captionShowsFilter = false);
    void updateCaption();
    /** The screen's help topic, opened by its help command and by F1. */
    void setHelpTopic(int topic);
    /** The help entry's text, for example "Items &Help". */
    void setHelpCaption(const QString& caption);
    /** Print first checks that a default printer is defined. */
    void setPrinterCheck(bool check) { m_printerCheck = check; }

    /** A command that runs `slot` of this screen when triggered (not yet in any menu). */
    template <class Screen> QAction* addCommand(const QString& text, void (Screen::*slot)())
    {
        QAction* action = newCommand(text);
        connect(action, &QAction::triggered, static_cast<Screen*>(this), slot);
        return action;
    }
    /** A button of the button bar, after those there are. */
    QPushButton* addButton(const QString& text);
    /** The File menu's separator before "E&xit", and the View menu's before "&Refresh", for
     *  entries that go before them. */
    QAction* fileSeparator() const { return m_fileSeparator; }
    QAction* viewSeparator() const { return m_viewSeparator; }

    /** Fits the window's width to the grid's columns (scaled as they were added). */
    void finishCreate();

    /** Sets the filter mark and its menu entry without telling anyone. */
    void markFilter(bool mark);

    /** The dialog named `name` among the application's screens; made by `create` on first use,
     *  then owned by the application and named. Null when there is no application or name, or
     *  when there is none yet and `create` is empty or gives none. */
    template <class Dialog>
    static Dialog* adoptedDialog(const QString& name, const std::function<Dialog*()>& create)
    {
        auto* app = ui::Application::instance();
        if (name.isEmpty() || !app)
            return nullptr;
        auto* dialog = app->findForm<Dialog>(name);
        if (!dialog && create) {
            dialog = create();
            if (!dialog)
                return nullptr;
            app->adopt(dialog);
            dialog->setObjectName(name);
        }
        return dialog;
    }

    // ---- what subclasses supply ----
    /** Reads the rows again, staying on the current row where it still exists (Refresh). */
    virtual void reRead() = 0;
    /** The reading of the show step; by default reRead() under the busy cursor. */
    virtual void readForShowStep();
    /** Previews the printed list of the screen's rows (after the printer check). */
    virtual void printRows() { }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* newCommand(const QString& text);
    /** The first show step's sizing: twelve grid rows, kept as the saved size. */
    void fitToShownRows();

    db::Dataset* m_dataset = nullptr;
    ui::DataGrid* m_grid = nullptr;
    QWidget* m_buttonBar = nullptr;
    QMenu* m_mnuFile = nullptr;
    QMenu* m_mnuView = nullptr;
    QMenu* m_mnuHelp = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_actPrint = nullptr;
    QAction* m_fileSeparator = nullptr;
    QAction* m_actExit = nullptr;
    QAction* m_actFilter = nullptr;
    QAction* m_viewSeparator = nullptr;
    QAction* m_actRefresh = nullptr;
    QAction* m_actHelp = nullptr;

    QString m_baseCaption;
    bool m_captionShowsFilter = false;
    int m_helpTopic = 0;
    bool m_printerCheck = false;
    bool m_filterMark = false;
    int m_quickReportA4 = -1;
    QSize m_savedSize;
};
