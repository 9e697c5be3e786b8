/*
 * Gives the master screens their shared helpers: quiet disposal of cursors, lookups that follow
 * their source table, opening a list on a given row, and a word wrap entry for memos.
 */
#include "pantrio/masters/MasterScreensInv.h"

#include "pantrio/masters/ListFormInv.h"
#include "pantrio/shell/MainServicesInv.h"
#include "platform/db/Table.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>

namespace pantrio {

// Signals are cut before the delete, so those sent while the cursor is destroyed reach no
// receiver.
void SilentCursorDelete::operator()(db::Dataset* cursor) const
{
    if (!cursor)
        return;
    cursor->disconnect();
    delete cursor;
}

void feedLookup(db::Dataset& source, db::Table& lookup)
{
    // The lookup is held by reference and must outlive these hooks. A closed lookup stays closed.
    const auto reread = [&lookup](db::Dataset&) {
        if (lookup.isActive())
            lookup.refresh();
    };
    source.afterPost.add(reread);
    source.afterDelete.add(reread);
}

TfrmListInv* openListOn(const QString& listName, const QString& accessKey, const QString& caption,
    const QString& keyField, const QVariant& key, const std::function<TfrmListInv*()>& makeList)
{
    if (!SecurityCheck(accessKey, caption))
        return nullptr;
    auto* app = ui::Application::instance();
    auto* list = app ? app->form<TfrmListInv>(listName) : nullptr;
    // makeList is the fallback when the application yields no such list.
    if (!list && makeList)
        list = makeList();
    if (!list)
        return nullptr;
    list->bringUp();
    // A null key or 0 means no particular row: the list then goes to its first row, as it does for
    // a key it cannot find.
    const bool none = key.isNull() || (key.canConvert<int>() && key.toInt() == 0);
    if (none || !list->locateKey(keyField, key))
        list->table().first();
    return list;
}

QAction* addWordWrapEntry(QPlainTextEdit* memo)
{
    auto* entry = new QAction(QCoreApplication::translate("pantrio", "Word Wrap"), memo);
    entry->setObjectName(QStringLiteral("mnuWordWrap"));
    entry->setCheckable(true);
    memo->addAction(entry);
    // This policy shows the memo's own actions in place of the standard edit menu.
    memo->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto apply = [memo](bool wrap) {
        memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    };
    QObject::connect(entry, &QAction::toggled, memo, apply);
    entry->setChecked(true);
    apply(true);
    return entry;
}

} // namespace pantrio
