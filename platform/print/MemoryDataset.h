#pragma once

#include "platform/db/Dataset.h"

#include <QList>
#include <functional>

namespace print {

/** A read-only dataset over rows that are already in memory, for reports whose figures are
 *  worked out before they are laid out. The rows are not copied into it: `rowAt(n)` gives the
 *  values of row n (in the order of the field definitions, each in its field's type) when the
 *  cursor reaches it, so a report of many rows holds its figures once, in their own form.
 *
 *  Closing and opening again shows the same rows; setRows() replaces them while closed. */
class MemoryDataset : public db::Dataset {
    Q_OBJECT
public:
    using RowAt = std::function<QVariantList(int n)>;

    explicit MemoryDataset(QList<db::FieldDef> fields, QObject* parent = nullptr);
    ~MemoryDataset() override;

    /** `count` rows, read through `rowAt`. Only while closed. */
    void setRows(int count, RowAt rowAt);
    int rowCount() const { return m_count; }

protected:
    QList<db::FieldDef> doDescribe() override { return m_defs; }
    void doOpen() override { }
    void doClose() override { }
    int doRowCount() override { return m_count; }
    QVariantList doReadRow(int n) override;
    QVariantList doStore(
        bool inserting, const QVariantList& values, const QVariantList& original) override;
    void doDelete(const QVariantList& original) override;
    int doPositionOf(const QVariantList& row) override;
    void doInvalidate() override { }
    bool doCanModify() const override { return false; }

private:
    QList<db::FieldDef> m_defs;
    int m_count = 0;
    RowAt m_rowAt;
};

} // namespace print
