/*
 * Keeps an edit box for shelf life in step with a cursor whose table does not hold that value.
 * Moving between rows or changing state makes showRow read the stored days; typing sets m_typed
 * and puts the row into edit. While m_typed is set, showRow leaves the text alone, until a post
 * stores it under the row's key or a cancel drops it. Deletions are handled apart, by hooks that
 * removeWithRow puts on a list's cursor.
 */
#include "pantrio/masters/ShelfLifeBox.h"

#include "pantrio/data/ShelfLives.h"
#include "platform/db/Table.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Guard.h"

#include <QIntValidator>
#include <memory>

namespace {

QString keyOf(ShelfLifeBox::Of of)
{
    return of == ShelfLifeBox::Of::Item ? QStringLiteral("ItemID") : QStringLiteral("ItemTypeID");
}

void store(db::Database& db, ShelfLifeBox::Of of, int key, std::optional<int> days)
{
    if (of == ShelfLifeBox::Of::Item)
        pantrio::ShelfLives::setForItem(db, key, days);
    else
        pantrio::ShelfLives::setForItemType(db, key, days);
}

} // namespace

ShelfLifeBox::ShelfLifeBox(db::Database& db, db::Table& rows, Of of, QWidget* parent)
    : QLineEdit(parent)
    , m_db(db)
    , m_rows(rows)
    , m_of(of)
{
    setObjectName(QStringLiteral("editShelfLife"));
    setValidator(new QIntValidator(0, pantrio::ShelfLives::MaximumDays, this));
    setMaxLength(QString::number(pantrio::ShelfLives::MaximumDays).size());
    setToolTip(tr("Days the goods keep from the day they are received: a new receipt line's "
                  "best-before date"));
    // textEdited fires for the user's typing only, so the setText in showRow does not mark the box
    // as typed.
    connect(this, &QLineEdit::textEdited, this, &ShelfLifeBox::typed);
    connect(&m_rows, &db::Dataset::currentRowChanged, this, &ShelfLifeBox::showRow);
    connect(&m_rows, &db::Dataset::stateChanged, this, &ShelfLifeBox::showRow);
    // The validator lets unfinished input stand, so the text is tested again before the post.
    // Empty text is let through because it means no shelf life.
    m_rows.beforePost.add([this](db::Dataset&) {
        if (m_typed && !text().isEmpty() && !hasAcceptableInput())
            throw ui::UserError(tr("Shelf life must be a whole number of days from 0 to %1")
                                    .arg(pantrio::ShelfLives::MaximumDays),
                this);
    });
    // The key is read from the posted row, so a new row's shelf life goes under the identifier it
    // was stored with.
    m_rows.afterPost.add([this](db::Dataset& row) {
        if (!m_typed)
            return;
        m_typed = false;
        store(m_db, m_of, row.asInteger(keyField()), days());
    });
    m_rows.afterCancel.add([this](db::Dataset&) {
        m_typed = false;
        showRow();
    });
    showRow();
}

QString ShelfLifeBox::keyField() const { return keyOf(m_of); }

std::optional<int> ShelfLifeBox::days() const
{
    bool ok = false;
    const int d = text().toInt(&ok);
    return ok ? std::optional<int>(d) : std::nullopt;
}

void ShelfLifeBox::showRow()
{
    if (m_typed)
        return;
    setReadOnly(!m_rows.isActive() || m_rows.isReadOnly());
    // A row being inserted has no stored shelf life yet, so the box starts blank.
    if (!m_rows.isActive() || m_rows.state() == db::Dataset::State::Insert
        || (m_rows.isEmpty() && !m_rows.isEditing())) {
        clear();
        return;
    }
    const QVariant key = m_rows.field(keyField()).value();
    std::optional<int> d;
    if (!key.isNull())
        d = m_of == Of::Item ? pantrio::ShelfLives::ofItem(m_db, key.toInt())
                             : pantrio::ShelfLives::ofItemType(m_db, key.toInt());
    // A stored 0 shows as "0"; only a missing value leaves the box empty.
    setText(d ? QString::number(*d) : QString());
}

void ShelfLifeBox::typed()
{
    // Set first: the row going into edit must not show the stored value over what was typed.
    m_typed = true;
    if (!m_rows.isEditing()) {
        // A row that may not be changed now (locked elsewhere) keeps its shelf life.
        if (!ui::guarded(window(), [this] { m_rows.edit(); })) {
            // Cleared before showRow, which would otherwise return at once and leave the refused
            // text standing.
            m_typed = false;
            showRow();
        }
    }
}

void ShelfLifeBox::removeWithRow(db::Database& db, db::Table& rows, Of of)
{
    // Both hooks share this key: it must be noted before the deletion, because afterwards the
    // cursor no longer stands on the deleted row.
    auto deleting = std::make_shared<QVariant>();
    rows.beforeDelete.add(
        [deleting, of](db::Dataset& row) { *deleting = row.field(keyOf(of)).value(); });
    rows.afterDelete.add([&db, deleting, of](db::Dataset&) {
        if (!deleting->isNull())
            store(db, of, deleting->toInt(), std::nullopt);
        deleting->clear();
    });
}
