/*
 * Presents rows produced on demand by a callback as a dataset that can be walked but not changed.
 * A row is fetched anew each time the base class asks for it, while storing or deleting throws a
 * ReadOnly error.
 */
#include "platform/print/MemoryDataset.h"

#include "platform/db/EngineError.h"

namespace print {

MemoryDataset::MemoryDataset(QList<db::FieldDef> fields, QObject* parent)
    : db::Dataset(parent)
    , m_defs(std::move(fields))
{
}

MemoryDataset::~MemoryDataset() = default;

void MemoryDataset::setRows(int count, RowAt rowAt)
{
    if (isActive())
        throw db::EngineError(
            db::GeneralError, QStringLiteral("Cannot change the rows of an open dataset"));
    m_count = std::max(0, count);
    m_rowAt = std::move(rowAt);
}

QVariantList MemoryDataset::doReadRow(int n)
{
    if (n < 0 || n >= m_count || !m_rowAt)
        return {};
    return m_rowAt(n);
}

QVariantList MemoryDataset::doStore(bool, const QVariantList&, const QVariantList&)
{
    throw db::EngineError(db::ReadOnly, QStringLiteral("These rows cannot be modified"));
}

void MemoryDataset::doDelete(const QVariantList&)
{
    throw db::EngineError(db::ReadOnly, QStringLiteral("These rows cannot be modified"));
}

int MemoryDataset::doPositionOf(const QVariantList& row)
{
    // Asks the callback for each row in turn until one equals `row`, so of several equal rows the
    // first is found.
    for (int n = 0; n < m_count; ++n)
        if (m_rowAt(n) == row)
            return n;
    return -1;
}

} // namespace print
