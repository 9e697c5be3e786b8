#pragma once

#include "pantrio/transactions/core/DocumentRules.h"
#include "platform/ui/DataLinks.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <memory>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QToolButton;

namespace db {
class Table;
}

namespace ui {
class DataGrid;
}

namespace pantrio {
class Barcodes;
}

/** A date box with a drop-down calendar: the date is typed as text in the user's short date
 *  form (read by Date2000, so two-digit and far-off years take the usual century) or picked
 *  from the calendar that the button beside it opens. */
class DateBox : public QWidget {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    ~DateBox() override;

    QLineEdit* edit() const { return m_edit; }
    QToolButton* button() const { return m_button; }
    /** Opens the calendar under the box, on the typed date (today when none). */
    void showCalendar();

signals:
    /** The user picked a day in the calendar. */
    void datePicked(const QDate& date);

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_button = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

/** Links a DateBox to a date field: the box shows the date in the short date form; typed
 *  text is written through Date2000 when the box is left ("'<text>' is not a valid date" when it
 *  is none), a day picked in the calendar at once; an empty box writes an empty field. */
class DateBoxLink : public ui::FieldLink {
    Q_OBJECT
public:
    DateBoxLink(DateBox* box, db::Dataset& dataset, const QString& fieldName);

protected:
    void showValue(const db::Field* field) override;
    void writeValue(db::Field& field) override;
    void applyReadOnly(bool readOnly) override;

private:
    DateBox* m_box;
};

/** The period (1 to 12, at most two characters) and the year typed as two digits, linked to
 *  a header's GLPeriod and GLYear, side by side in one row widget. */
struct PeriodBoxes {
    QWidget* row = nullptr;
    QLineEdit* period = nullptr;
    QLineEdit* year = nullptr;
};
PeriodBoxes makePeriodBoxes(db::Dataset& header);

/** The bold red mark of a posted document ("lblPosted"), hidden until shown. */
QLabel* makePostedLabel(const QString& text, QWidget* parent);

/** `width`, or the width `shown` needs in a cell of `grid` when that is more. */
int widthForLargest(const ui::DataGrid* grid, int width, const QString& shown);

/** The cell editors of a document's line grid, painted as the grid paints its cells. Numbers
 *  are typed in a plain box that shows them in the column's edit form ("0.00#" for unit costs)
 *  and reads them back as typed; "Item no." takes a typed item number, found exactly among the
 *  items, or a scanned barcode ("Item not found..." when neither names an item; a number that
 *  is also a code is the item number); "Description" offers the items by description; dates
 *  are typed as the date boxes take them (Date2000). An item found or picked goes to
 *  chooseItem, which sets it on the line. Enter
 *  in an editor writes the cell and then takes the grid's own Enter step. */
class DocumentLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Kind { Number, Text, ItemNumber, ItemDescription, Date };

    /** `items`: the lookup item table; `messages`: the refusal of an unknown item number. */
    DocumentLineDelegate(
        ui::DataGrid* grid, db::Table& items, pantrio::DocumentRules::ItemMessages messages);
    ~DocumentLineDelegate() override;

    /** How the cells of `column` are edited (Text when not set); `editFormat` shows a number
     *  while it is edited. */
    void setColumn(int column, Kind kind, const QString& editFormat = QString());
    void setMessages(pantrio::DocumentRules::ItemMessages messages)
    {
        m_messages = std::move(messages);
    }
    /** Adds a column of the line's item to the grid, shown by the lookup item's
     *  `resultField` and edited as `kind`; "..." beside the cell when `ellipsis`. */
    int addItemColumn(const QString& title, int width, const QString& resultField, Kind kind,
        bool ellipsis);

    /** Sets the item on the line; false when it was refused (and the refusal shown). */
    std::function<bool(int itemID, pantrio::DocumentRules::ItemChoice choice)> chooseItem;
    /** After an item found by its barcode was set: the code's scan quantity (1, or the case's
     *  count), for the line's quantity when that is empty. */
    std::function<void(double quantity)> fillQuantity;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ColumnEdit {
        Kind kind = Kind::Text;
        QString editFormat;
    };
    ColumnEdit columnEdit(int column) const { return m_columns.value(column); }
    /** False when the model refused the value. */
    bool writeNumber(const QString& text, QAbstractItemModel* model, const QModelIndex& index,
        const db::Field* field) const;

    ui::DataGrid* m_grid;
    QAbstractItemDelegate* m_painter; // the grid's own delegate, which paints its cells
    db::Table& m_items;
    std::unique_ptr<pantrio::Barcodes> m_barcodes;
    pantrio::DocumentRules::ItemMessages m_messages;
    QHash<int, ColumnEdit> m_columns;
    mutable bool m_writeFailed = false; // the last cell written was refused
};
