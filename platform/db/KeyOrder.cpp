/*
 * Turns a table definition and an index name into the two things a cursor works from: how a row is
 * laid out and identified, and the total order its rows stand in. TableShape::of comes first,
 * because the KeyOrder constructor looks up field positions in the shape and stores them in its
 * keys. keyOf and sameKey then read rows by those positions, so a row must be laid out as
 * selectExprs lists it. A null is kept apart from 0 and from empty text, and compareValues places
 * it lowest.
 */
#include "platform/db/KeyOrder.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/FieldValue.h"

namespace db {

namespace {

    bool isPrimaryName(const QString& name)
    {
        return name.isEmpty() || name.compare(QLatin1String("<Primary>"), Qt::CaseInsensitive) == 0;
    }

    // In Qt a null variant that has a type still holds a default value, so a null integer and 0
    // can be equal under ==. Comparing the null state as well keeps such a pair different.
    bool sameValue(const QVariant& a, const QVariant& b)
    {
        return a.isNull() == b.isNull() && a == b;
    }

} // namespace

TableShape TableShape::of(Database& db, const TableDef& def)
{
    TableShape s;
    s.def = def;
    s.fields = def.fields();
    const Dialect& dialect = db.dialect();
    for (const FieldDef& f : s.fields)
        s.selectExprs << dialect.quoteIdentifier(f.name);
    s.from = dialect.quoteIdentifier(def.name());
    if (const IndexDef* pk = def.primaryIndex()) {
        for (const QString& f : pk->fields) {
            const int pos = s.fieldPos(f);
            // A key field the table does not list is passed over here; the KeyOrder constructor
            // raises FieldNotFound when it meets the same field.
            if (pos >= 0) {
                s.identityPos << pos;
                s.identityColumns << dialect.quoteIdentifier(s.fields[pos].name);
            }
        }
    } else {
        // The row id is selected after the data fields, so its position is their count: three
        // fields take 0 to 2 and the row id 3.
        s.rowIdPos = int(s.fields.size());
        s.selectExprs << db.backend().rowIdColumn();
        s.identityPos << s.rowIdPos;
        s.identityColumns << db.backend().rowIdColumn();
    }
    return s;
}

int TableShape::fieldPos(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TableShape::sameRow(const QVariantList& a, const QVariantList& b) const
{
    // An empty list stands for no row and matches nothing. Without this test two empty lists would
    // pass the loop, since a missing value reads as null on both sides.
    if (a.isEmpty() || b.isEmpty())
        return false;
    for (int pos : identityPos) {
        if (!sameValue(a.value(pos), b.value(pos)))
            return false;
    }
    return true;
}

const IndexDef* KeyOrder::findIndex(const TableDef& def, const QString& indexName)
{
    if (isPrimaryName(indexName))
        return def.primaryIndex();
    for (const IndexDef& i : def.indexes()) {
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    }
    return nullptr;
}

KeyOrder::KeyOrder(
    Database& db, const TableShape& shape, const QString& indexName, const QString& tableName)
{
    const IndexDef* idx = findIndex(shape.def, indexName);
    // The primary name on a table without a primary key is no error: the order is then the row id
    // alone.
    if (!idx && !isPrimaryName(indexName))
        throw EngineError(IndexNotFound,
            QStringLiteral("Index '%1' not found in table %2").arg(indexName, tableName));
    m_index = idx ? *idx : IndexDef {};
    const bool desc = m_index.options.testFlag(IndexOption::Descending);
    const bool ci = m_index.options.testFlag(IndexOption::CaseInsensitive);
    const Dialect& dialect = db.dialect();
    auto addKey = [&](const QString& name, bool caseInsensitive) {
        const int pos = shape.fieldPos(name);
        if (pos < 0)
            throw EngineError(FieldNotFound,
                QStringLiteral("Index field '%1' not found in table %2").arg(name, tableName));
        // A column that already has a place cannot break a tie further down, so a repeat is
        // dropped. An index on (City, Id) with primary key Id keeps just those two keys.
        for (const KeyColumn& k : m_keys) {
            if (k.pos == pos)
                return;
        }
        KeyColumn k;
        k.pos = pos;
        k.type = shape.fields[pos].type;
        k.desc = desc;
        k.nocase = caseInsensitive && (k.type == FieldType::String || k.type == FieldType::Memo);
        k.expr = dialect.quoteIdentifier(shape.fields[pos].name);
        if (k.nocase)
            k.expr = dialect.caseInsensitive(k.expr);
        m_keys << k;
    };
    for (const QString& f : m_index.fields)
        addKey(f, ci);
    // Taken before the tie-break is added: an index on City with primary key Id gives 1 here and
    // two keys in all.
    m_indexFieldCount = int(m_keys.size());
    // The tie-break: the primary key (plain), else the row id.
    if (const IndexDef* pk = shape.def.primaryIndex()) {
        for (const QString& f : pk->fields)
            addKey(f, false);
    } else {
        KeyColumn k;
        k.pos = shape.rowIdPos;
        k.type = FieldType::Integer;
        k.desc = desc;
        k.expr = db.backend().rowIdColumn();
        m_keys << k;
    }
}

QVariantList KeyOrder::keyOf(const QVariantList& row) const
{
    QVariantList key;
    key.reserve(m_keys.size());
    for (const KeyColumn& k : m_keys)
        key << row.value(k.pos);
    return key;
}

bool KeyOrder::sameKey(const QVariantList& a, const QVariantList& b) const
{
    for (const KeyColumn& k : m_keys) {
        if (!sameValue(a.value(k.pos), b.value(k.pos)))
            return false;
    }
    return true;
}

QVariantList KeyOrder::convertSearch(const TableShape& shape, const QVariantList& key) const
{
    QVariantList out;
    // Fewer values than keys give a prefix of the order; surplus values are dropped.
    for (int i = 0; i < key.size() && i < m_keys.size(); ++i) {
        const KeyColumn& k = m_keys[i];
        // The row id lies past the data fields, so it is converted by a made-up integer
        // definition.
        FieldDef f = k.pos < shape.fields.size() ? shape.fields[k.pos]
                                                 : FieldDef { QString(), FieldType::Integer, 0 };
        f.size = 0;
        out << toFieldValue(f, key[i]);
    }
    return out;
}

int KeyOrder::compareValues(const QVariant& a, const QVariant& b, bool nocase)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // One text side is enough to compare both as text, so the number 10 comes before '9'.
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString)
        return a.toString().compare(b.toString(), nocase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    // Equal values end here, and so do pairs that QVariant cannot order.
    return 0;
}

} // namespace db
