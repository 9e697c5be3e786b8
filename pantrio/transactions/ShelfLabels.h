#pragma once

#include "platform/print/Page.h"

#include <QCoreApplication>
#include <QList>
#include <QSizeF>
#include <QString>

namespace db {
class Database;
}

namespace pantrio {

/** Shelf labels: per item its number, its description and a barcode drawn by zint, laid out on
 *  a sheet of labels or one label a page for a label roll. The barcode is the item's code (a
 *  pack's code before a case's: the one with the smallest scan quantity), as EAN-13, UPC-A or
 *  EAN-8 when it has that shape and a right check digit, else as Code 128; an item without
 *  codes gets its item number as Code 128. */
class ShelfLabels {
    Q_DECLARE_TR_FUNCTIONS(ShelfLabels)
public:
    enum class Sheet { A4x24, A4x30, Letterx24, Letterx30, Roll };
    static constexpr Sheet Sheets[]
        = { Sheet::A4x24, Sheet::A4x30, Sheet::Letterx24, Sheet::Letterx30, Sheet::Roll };
    /** "A4, 3 x 8 labels (70 x 37 mm)" and the like. */
    static QString sheetName(Sheet sheet);

    /** Where the labels of a sheet go, in points. */
    struct Geometry {
        QSizeF page;
        int columns = 1;
        int rows = 1;
        QSizeF label;
        qreal left = 0; // the first label's top left corner
        qreal top = 0;
        qreal pitchX = 0; // from one label's left edge to the next one's
        qreal pitchY = 0;
    };
    static Geometry geometry(Sheet sheet);

    enum class Symbology { Ean13, UpcA, Ean8, Code128 };
    /** The symbology a code is printed in. */
    static Symbology symbologyOf(const QString& code);

    struct Label {
        int itemID = 0;
        QString itemNo;
        QString description;
        QString code; // what the barcode holds
    };

    /** The labels of the items that have a balance row at the location and are not
     *  suspended, in item number order. */
    static QList<Label> forLocation(db::Database& db, int warehouseID);
    /** The labels of the items named, in item number order (items that no longer exist are
     *  left out). */
    static QList<Label> forItems(db::Database& db, const QList<int>& itemIDs);

    /** The pages of the labels on the sheet, filled row by row. EngineError never; a code zint
     *  cannot draw (none that symbologyOf() chooses) is printed as its text. */
    static print::Pages layout(const QList<Label>& labels, Sheet sheet);
    /** Draws one barcode into `area` of the page (bars as filled boxes, its digits as text). False
     *  when zint refused the code. */
    static bool drawBarcode(print::Page& page, const QString& code, const QRectF& area);
};

} // namespace pantrio
