#pragma once

#include "pantrio/transactions/ShelfLabels.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QListWidget;
class TfrmPreview;

namespace db {
class Database;
}

/** "Shelf Labels": the labels of the items at a location, or of the items ticked in the list,
 *  on a chosen sheet. OK lays them out and shows them in the preview (which prints them and
 *  saves them as PDF) and closes the dialog; Cancel closes it. */
class ShelfLabelsForm : public QDialog {
    Q_OBJECT
public:
    explicit ShelfLabelsForm(db::Database& database, bool a4, QWidget* parent = nullptr);
    ~ShelfLabelsForm() override;

    /** Creates the dialog, shows it modally and destroys it (the main window's command). */
    static void Execute(db::Database& database, bool a4, QWidget* parent = nullptr);

    QComboBox* cboLocation = nullptr; // first entry: the items ticked below
    QListWidget* lstItems = nullptr;
    QComboBox* cboSheet = nullptr;
    QDialogButtonBox* buttons = nullptr;

    /** Ticks the item in the list (tests, and a caller that starts from an item). */
    void tickItem(int itemID, bool ticked = true);
    pantrio::ShelfLabels::Sheet sheet() const;
    /** The preview the last OK opened; null before. */
    TfrmPreview* preview() const { return m_preview; }

    void btnOKClick();

private:
    void fillLists();
    void locationChange();

    db::Database& m_database;
    TfrmPreview* m_preview = nullptr;
};
