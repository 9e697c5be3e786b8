/*
 * Supplies free functions with which screens build form rows, grids, memo menus and location
 * lists, and open other lists and links. addLookupRow() builds on addFieldRow(); the rest do not
 * call one another. Nothing is stored here: what has to last is attached to the objects passed in,
 * as handlers, connections and child objects, and goes on working after the function has returned.
 */
#include "pantrio/browse/ScreenParts.h"

#include "pantrio/browse/ListForm.h"
#include "pantrio/shell/MainServices.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace pantrio {

void SilentCursorDelete::operator()(db::Dataset* cursor) const
{
    if (!cursor)
        return;
    // Must come before the delete: it drops the connections to the cursor's signals, so widgets
    // that show it are not called while it is being destroyed.
    cursor->disconnect();
    delete cursor;
}

void feedLookup(db::Dataset& source, db::Table& lookup)
{
    // The handlers stay on `source` and hold `lookup` by reference, so `lookup` must outlive the
    // last store or delete made through `source`. A lookup that is closed at that moment stays
    // closed.
    const auto reread = [&lookup](db::Dataset&) {
        if (lookup.isActive())
            lookup.refresh();
    };
    source.afterPost.add(reread);
    source.afterDelete.add(reread);
}

ListForm* openListOn(const QString& listName, const QString& accessKey, const QString& caption,
    const QString& keyField, const QVariant& key, const std::function<ListForm*()>& makeList)
{
    // Checked before the list is looked for, so a refusal neither creates a list nor brings one
    // up.
    if (!SecurityCheck(accessKey, caption))
        return nullptr;
    auto* app = ui::Application::instance();
    auto* list = app ? app->form<ListForm>(listName) : nullptr;
    if (!list && makeList)
        list = makeList();
    if (!list)
        return nullptr;
    list->bringUp();
    // An empty text converts to 0 as well, so it counts as no key and locateKey() is not called
    // for it.
    const bool none = key.isNull() || (key.canConvert<int>() && key.toInt() == 0);
    if (none || !list->locateKey(keyField, key))
        list->table().first();
    return list;
}

void setBrowseGridLook(ui::DataGrid* grid)
{
    constexpr int RowPadding = 4; // pixels above and below a row's text, together
    QHeaderView* rows = grid->verticalHeader();
    // The style's own minimum height may exceed one line of text, so it is lowered before the row
    // height is set.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Measured once, from the font the grid has now: a font 16 pixels high gives rows of 20. A
    // later font change needs another call.
    rows->setDefaultSectionSize(grid->fontMetrics().height() + RowPadding);
    grid->horizontalHeader()->setStretchLastSection(true);
}

QLabel* addFieldRow(QFormLayout* form, const QString& caption, QWidget* field,
    std::initializer_list<QWidget*> beside)
{
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    if (beside.size() == 0) {
        form->addRow(label, field);
        return label;
    }
    // The layout and its widgets need no parent here; they get one when the row is added to the
    // form.
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    for (QWidget* w : beside)
        row->addWidget(w);
    form->addRow(label, row);
    return label;
}

LookupRow addLookupRow(QFormLayout* form, const QString& caption, const QString& name,
    db::Dataset& lookup, const QString& keyField, const QString& displayField,
    const QString& buttonName)
{
    LookupRow row;
    row.combo = new ui::LookupCombo;
    row.combo->setObjectName(name);
    row.combo->setLookup(lookup, keyField, displayField);
    row.button = new QPushButton(QStringLiteral("..."));
    row.button->setObjectName(buttonName);
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a field could
    // then press it.
    row.button->setAutoDefault(false);
    addFieldRow(form, caption, row.combo, { row.button });
    return row;
}

QPushButton* newBoxButton(
    const QString& name, const QString& text, const QString& hint, QLineEdit* box)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    // textChanged reports later changes only, so the text already in the box is looked at here.
    button->setEnabled(!box->text().isEmpty());
    // With the button as context the connection ends when the button is deleted, even if the box
    // lives on. A box holding only spaces counts as filled.
    QObject::connect(box, &QLineEdit::textChanged, button,
        [button](const QString& text) { button->setEnabled(!text.isEmpty()); });
    return button;
}

void openLink(const QUrl& url, QWidget* parent)
{
    if (!os::openUrl(url.toString()))
        ui::Prompter::current().error(
            QCoreApplication::translate("pantrio", "Unable to open %1").arg(url.toString()),
            parent);
}

QAction* addWordWrapEntry(QPlainTextEdit* memo)
{
    auto* entry = new QAction(QCoreApplication::translate("pantrio", "Word Wrap"), memo);
    entry->setObjectName(QStringLiteral("mnuWordWrap"));
    entry->setCheckable(true);
    memo->addAction(entry);
    // The pop-up menu now consists of the memo's own actions and replaces the standard one with
    // copy and paste.
    memo->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto apply = [memo](bool wrap) {
        memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    };
    QObject::connect(entry, &QAction::toggled, memo, apply);
    // A new action starts unchecked, so checking it after the connection is made emits toggled and
    // runs `apply`.
    entry->setChecked(true);
    apply(true);
    return entry;
}

void fillLocationChoices(QComboBox* box, db::Database& database, const QString& allCaption)
{
    box->clear();
    // The first item added to the emptied box may become current at once, so slots connected to
    // the box can run before the locations are in it.
    box->addItem(allCaption, 0);
    database.connect();
    const db::Dialect& d = database.dialect();
    db::Query query(database);
    query.setSql(QStringList {
        QStringLiteral("SELECT %1, %2 FROM %3")
            .arg(d.quoteIdentifier(QStringLiteral("WarehouseID")),
                d.quoteIdentifier(QStringLiteral("WarehouseName")),
                d.quoteIdentifier(QStringLiteral("Warehse"))),
        QStringLiteral("ORDER BY %1")
            .arg(d.orderTerm(
                d.caseInsensitive(d.quoteIdentifier(QStringLiteral("WarehouseName"))), false)),
    });
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        const int id = query.asInteger(QStringLiteral("WarehouseID"));
        const QString name = query.asString(QStringLiteral("WarehouseName"));
        // A location without a name stays selectable and distinct from others like it: id 7 is
        // listed as "(no name) [7]".
        box->addItem(name.isEmpty()
                ? QCoreApplication::translate("pantrio", "(no name) [%1]").arg(id)
                : name,
            id);
    }
    query.close();
    box->setCurrentIndex(0);
}

} // namespace pantrio
