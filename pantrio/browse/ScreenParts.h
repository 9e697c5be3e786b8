#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QUrl;
class QWidget;
class ListForm;

namespace db {
class Database;
class Dataset;
class Table;
} // namespace db

namespace ui {
class Application;
class DataGrid;
class LookupCombo;
} // namespace ui

/** What the master screens share beyond the browse bases: the lookup cursors they keep
 *  current, the buttons that open another list on a row, the notes memo's "Word Wrap" entry. */
namespace pantrio {

/** Deletes a screen's own cursor first, silently: nothing that shows it may hear it close while
 *  the screen is half destroyed (an edit in progress is abandoned). */
struct SilentCursorDelete {
    void operator()(db::Dataset* cursor) const;
};
/** A screen's own cursor (made without a parent), deleted before the screen's widgets. */
template <class T> using ScreenCursor = std::unique_ptr<T, SilentCursorDelete>;

/** Screens elsewhere read `lookup` (a cursor of the lookup data module) for the rows `source`
 *  stores and deletes: it is read again after every store and delete through `source`. */
void feedLookup(db::Dataset& source, db::Table& lookup);

/** A button that opens another list on one row, as "Currency:"'s and "Item Type:"'s: once the
 *  access hook allows `accessKey` (shown as `caption`), the list named `listName` is found or
 *  made (by its registered factory, else by `makeList` when given), brought up (restored, its show
 * step run again when visible, shown) and moved to the row whose `keyField` is `key`, or to its
 * first row when the key is 0, empty or not found. Returns the list; null when refused or when the
 * program has no such list. */
ListForm* openListOn(const QString& listName, const QString& accessKey, const QString& caption,
    const QString& keyField, const QVariant& key, const std::function<ListForm*()>& makeList = {});

/** A read-only grid of a browse screen: rows one line of text high, the last column taking
 *  whatever width is left. */
void setBrowseGridLook(ui::DataGrid* grid);

/** A form row "Caption: [field] [beside...]": the caption's label is tied to `field` (its
 *  buddy, so the caption's accelerator and screen readers reach it), the field takes the
 *  row's spare width and the widgets beside it keep their own. Returns the label. */
QLabel* addFieldRow(QFormLayout* form, const QString& caption, QWidget* field,
    std::initializer_list<QWidget*> beside = {});

/** A lookup list of `lookup` (key `keyField`, showing `displayField`) named `name`, with the
 *  "..." button named `buttonName` beside it in a row of `form` captioned `caption`. */
struct LookupRow {
    ui::LookupCombo* combo = nullptr;
    QPushButton* button = nullptr;
};
LookupRow addLookupRow(QFormLayout* form, const QString& caption, const QString& name,
    db::Dataset& lookup, const QString& keyField, const QString& displayField,
    const QString& buttonName);

/** A small button beside a box (dial, write, open), enabled only while the box is not empty. */
QPushButton* newBoxButton(
    const QString& name, const QString& text, const QString& hint, QLineEdit* box);

/** Asks the operating system to open `url` with the default program for that kind of link;
 *  says "Unable to open <url>" when no program takes it. */
void openLink(const QUrl& url, QWidget* parent);

/** Gives a notes memo its pop-up entry "Word Wrap", checked at start: checked, lines wrap at
 *  the box's width with a vertical scroll bar; cleared, they do not, with both scroll bars. */
QAction* addWordWrapEntry(QPlainTextEdit* memo);

/** Fills a location choice: `allCaption` (key 0) first and current, then every location by
 *  name, case-insensitive (its WarehouseID the key; one without a name shown as
 *  "(no name) [id]"). */
void fillLocationChoices(QComboBox* box, db::Database& database, const QString& allCaption);

} // namespace pantrio
