#pragma once

#include <QString>
#include <QVariant>

namespace pantrio {

/** A screen a find dialog can move: the list screens, and the inquiry screens later. */
class FindTarget {
public:
    virtual ~FindTarget() = default;
    /** Moves the screen's cursor to the row whose `field` equals `key`; false (unmoved) when
     *  no visible row has it, for example because a filter hides it. */
    virtual bool locateKey(const QString& field, const QVariant& key) = 0;
};

/** A screen a filter dialog narrows: the filter expression, the filtered flag, the filter
 *  mark of its "&Filter..." entry, and its show step (refresh, first row, caption). */
class FilterTarget {
public:
    virtual ~FilterTarget() = default;
    virtual void setFilterExpression(const QString& expression) = 0;
    virtual QString filterExpression() const = 0;
    virtual void setFiltered(bool filtered) = 0;
    virtual bool isFiltered() const = 0;
    virtual void setFilterMark(bool mark) = 0;
    virtual bool filterMark() const = 0;
    virtual void runShowStep() = 0;
};

/** An inquiry screen the items list opens narrowed to the selected item (the totals and the
 *  history screens, registered under their component names). */
class ItemInquiry {
public:
    virtual ~ItemInquiry() = default;
    /** Narrows the screen to the item (filter "(ItemID = <itemID>)", its filter dialog given
     *  the item and its number) and shows it. */
    virtual void showForItem(int itemID, const QString& itemNo) = 0;
};

} // namespace pantrio
