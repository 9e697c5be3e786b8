/*
 * Collects items with the code each label shows and draws them onto pages measured in points.
 * forLocation() and forItems() describe their items as SQL pieces for readLabels(), which queries
 * the items first and their barcodes second. The finished list goes to layout(), which needs no
 * database: it takes the grid from geometry(), fills it label by label and has drawBarcode() draw
 * each code. There symbologyOf() picks the symbology, zint computes the symbol in memory, and its
 * vector shapes become fill and text items on the page.
 */
#include "pantrio/transactions/ShelfLabels.h"

#include "pantrio/data/BarcodeTables.h"
#include "pantrio/transactions/core/Barcodes.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <zint.h>

namespace pantrio {

namespace {

    // A point is 1/72 inch and an inch 25.4 mm, so a label 70 mm wide comes to about 198.4 points.
    constexpr qreal PointsPerMm = 72.0 / 25.4;
    constexpr qreal PointsPerInch = 72.0;

    // Frees the symbol together with the vector data zint hangs on it, so pointers into that data
    // end with the symbol.
    struct SymbolDeleter {
        void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
    };

    /** The items' numbers, descriptions and the code each label shows. `where` selects the
     *  items (with its parameters). */
    QList<ShelfLabels::Label> readLabels(db::Database& db, const QString& from,
        const QString& where, const std::function<void(db::Query&)>& bind)
    {
        // `from` and `where` must name the item table by its alias i, because the barcode query
        // below rewrites that alias.
        db.connect();
        const db::Dialect& d = db.dialect();
        auto q = [&](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
        db::Query items(db);
        items.setSql(
            QStringLiteral("SELECT i.%1, i.%2, i.%3 FROM %4 i %5 WHERE %6 ORDER BY i.%2")
                .arg(q("ItemID"), q("ItemNo"), q("ItemDescription"), q("Item"), from, where));
        if (bind)
            bind(items);
        items.open();
        QList<ShelfLabels::Label> labels;
        QHash<int, qsizetype> byItem;
        for (items.first(); !items.eof(); items.next()) {
            const int id = items.asInteger(QStringLiteral("ItemID"));
            // A join can return an item more than once; the first row makes its label and later
            // ones are dropped.
            if (byItem.contains(id))
                continue;
            byItem.insert(id, labels.size());
            // The item number goes in twice: as the printed number and as the code, where it stays
            // unless a barcode is found below.
            labels.append({ id, items.asString(QStringLiteral("ItemNo")),
                items.asString(QStringLiteral("ItemDescription")),
                items.asString(QStringLiteral("ItemNo")) });
        }
        items.close();
        if (labels.isEmpty())
            return labels;
        // The pack's code: the smallest scan quantity, then the first code.
        db::Query codes(db);
        // Runs the same selection on the barcode table by changing the alias: i.ItemID IN (4,7)
        // becomes b.ItemID IN (4,7). In `where` every "i." is replaced, so a new condition must
        // not contain these two characters elsewhere, nor use an item column the barcode table
        // lacks.
        codes.setSql(QStringLiteral("SELECT b.%1, b.%2, b.%3 FROM %4 b %5 WHERE %6 "
                                    "ORDER BY b.%1, b.%3, b.%2")
                         .arg(q("ItemID"), q("Barcode"), q("Quantity"),
                             d.quoteIdentifier(Tables::PantrioBarcode().name()),
                             QString(from).replace(QLatin1String("i.%1").arg(q("ItemID")),
                                 QLatin1String("b.%1").arg(q("ItemID"))),
                             QString(where).replace(QLatin1String("i."), QLatin1String("b."))));
        // The second query holds the same parameters, so they are bound again.
        if (bind)
            bind(codes);
        codes.open();
        QSet<int> coded;
        // Belongs to the item being read, not to all of them. This works only because the rows
        // come sorted by ItemID, which keeps each item's codes together.
        double best = 0;
        for (codes.first(); !codes.eof(); codes.next()) {
            const int id = codes.asInteger(QStringLiteral("ItemID"));
            const auto at = byItem.constFind(id);
            if (at == byItem.cend())
                continue;
            // The rows are sorted by the stored quantity, but scanQuantity() decides what counts,
            // so the loop compares instead of taking the first row.
            const double quantity
                = Barcodes::scanQuantity(codes.asFloat(QStringLiteral("Quantity")));
            // On a tie the earlier code stays. With scan quantities 12, 1 and 1, the second row
            // replaces the first and the third is skipped.
            if (coded.contains(id) && quantity >= best)
                continue;
            if (!coded.contains(id) || quantity < best) {
                labels[*at].code = codes.asString(QStringLiteral("Barcode"));
                best = quantity;
            }
            coded.insert(id);
        }
        return labels;
    }

    print::DrawItem text(const QRectF& rect, const QString& s, qreal size, bool bold, int flags)
    {
        print::DrawItem t;
        t.kind = print::DrawItem::Kind::Text;
        t.rect = rect;
        t.text = s;
        QFont font = print::Report::defaultFont();
        font.setPointSizeF(size);
        font.setBold(bold);
        t.font = font;
        t.flags = flags;
        return t;
    }

    /** The text cut with "..." to fit `width` points in `font`. */
    QString elided(const QFont& font, const QString& s, qreal width)
    {
        // Otherwise one character at a time is dropped until the rest fits with its dots. Trimming
        // then removes a space before them: "Green " becomes "Green...". If nothing fits, the dots
        // alone are returned, even when wider than `width`.
        if (print::Report::measure(font, s).width() <= width)
            return s;
        QString cut = s;
        while (!cut.isEmpty()
            && print::Report::measure(font, cut + QStringLiteral("...")).width() > width)
            cut.chop(1);
        return cut.trimmed() + QStringLiteral("...");
    }

} // namespace

QString ShelfLabels::sheetName(Sheet sheet)
{
    switch (sheet) {
    case Sheet::A4x24:
        return tr("A4, 3 x 8 labels (70 x 37 mm)");
    case Sheet::A4x30:
        return tr("A4, 3 x 10 labels (70 x 29.7 mm)");
    case Sheet::Letterx24:
        return tr("Letter, 3 x 8 labels (2 5/8 x 1 1/4 in)");
    case Sheet::Letterx30:
        return tr("Letter, 3 x 10 labels (2 5/8 x 1 in)");
    case Sheet::Roll:
        return tr("Label roll, one label a page (57 x 32 mm)");
    }
    return QString();
}

ShelfLabels::Geometry ShelfLabels::geometry(Sheet sheet)
{
    const QSizeF a4(210 * PointsPerMm, 297 * PointsPerMm);
    const QSizeF letter(8.5 * PointsPerInch, 11 * PointsPerInch);
    Geometry g;
    switch (sheet) {
    case Sheet::A4x24:
    case Sheet::A4x30: {
        const int rows = sheet == Sheet::A4x24 ? 8 : 10;
        g = { a4, 3, rows,
            QSizeF(70 * PointsPerMm, (sheet == Sheet::A4x24 ? 37 : 29.7) * PointsPerMm) };
        // Three labels of 70 mm fill the 210 mm exactly, so there is no side margin and no gap.
        g.left = 0;
        // What the rows leave over is split between top and bottom: 297 - 8 x 37 = 1 mm gives 0.5
        // mm, while ten rows of 29.7 mm leave nothing.
        g.top = (a4.height() - rows * g.label.height()) / 2;
        g.pitchX = g.label.width();
        g.pitchY = g.label.height();
        break;
    }
    case Sheet::Letterx24:
    case Sheet::Letterx30: {
        const int rows = sheet == Sheet::Letterx24 ? 8 : 10;
        g = { letter, 3, rows,
            QSizeF(
                2.625 * PointsPerInch, (sheet == Sheet::Letterx24 ? 1.25 : 1.0) * PointsPerInch) };
        // The columns stand 0.125 in apart: 0.1875 + 2 x 2.75 + 2.625 = 8.3125 in, which leaves
        // the same 0.1875 in on the right. Both row counts take 10 in of height, so the top margin
        // is 0.5 in.
        g.left = 0.1875 * PointsPerInch;
        g.top = (letter.height() - rows * g.label.height()) / 2;
        g.pitchX = 2.75 * PointsPerInch;
        g.pitchY = g.label.height();
        break;
    }
    case Sheet::Roll:
        // The page is the label itself, and left and top keep their zeros.
        g = { QSizeF(57 * PointsPerMm, 32 * PointsPerMm), 1, 1,
            QSizeF(57 * PointsPerMm, 32 * PointsPerMm) };
        g.pitchX = g.label.width();
        g.pitchY = g.label.height();
        break;
    }
    return g;
}

ShelfLabels::Symbology ShelfLabels::symbologyOf(const QString& code)
{
    // A wrong or missing check digit leads to Code 128, which prints the code as it stands. The
    // default branch below rests on checkDigit() finding no length but 8, 12 and 13 valid.
    if (Barcodes::checkDigit(code) != Barcodes::CheckDigit::Valid)
        return Symbology::Code128;
    switch (code.size()) {
    case 13:
        return Symbology::Ean13;
    case 12:
        return Symbology::UpcA;
    default:
        return Symbology::Ean8;
    }
}

QList<ShelfLabels::Label> ShelfLabels::forLocation(db::Database& db, int warehouseID)
{
    db.connect();
    const db::Dialect& d = db.dialect();
    auto q = [&](const char* name) { return d.quoteIdentifier(QLatin1String(name)); };
    const QString from
        = QStringLiteral("JOIN %1 bal ON bal.%2 = i.%2").arg(q("IBalance"), q("ItemID"));
    const QString where = QStringLiteral("bal.%1 = :WarehouseID").arg(q("WarehouseID"));
    // readLabels() calls this once per query, so it may do nothing but set parameters.
    QList<Label> labels = readLabels(db, from, where, [warehouseID](db::Query& query) {
        query.param(QStringLiteral("WarehouseID")).setAsInteger(warehouseID);
    });
    // Suspended items get no label.
    db::Query suspended(db);
    // Read separately because in the `where` text i.Suspended would be rewritten to b.Suspended
    // for the barcode query. An item whose flag is null does not match and keeps its label.
    suspended.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                         .arg(q("ItemID"), q("Item"), q("Suspended"), d.booleanLiteral(true)));
    suspended.open();
    QSet<int> left;
    for (suspended.first(); !suspended.eof(); suspended.next())
        left.insert(suspended.asInteger(QStringLiteral("ItemID")));
    labels.removeIf([&left](const Label& l) { return left.contains(l.itemID); });
    return labels;
}

QList<ShelfLabels::Label> ShelfLabels::forItems(db::Database& db, const QList<int>& itemIDs)
{
    // An empty list would produce "IN ()", which many databases reject.
    if (itemIDs.isEmpty())
        return {};
    db.connect();
    const db::Dialect& d = db.dialect();
    QStringList ids;
    for (const int id : itemIDs)
        ids << QString::number(id); // whole numbers only: nothing typed reaches the SQL
    const QString where
        = QStringLiteral("i.%1 IN (%2)")
              .arg(d.quoteIdentifier(QStringLiteral("ItemID")), ids.join(QLatin1Char(',')));
    // No join and no parameters here. An ID given twice still yields one label.
    return readLabels(db, QString(), where, {});
}

bool ShelfLabels::drawBarcode(print::Page& page, const QString& code, const QRectF& area)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    switch (symbologyOf(code)) {
    case Symbology::Ean13:
    case Symbology::Ean8:
        symbol->symbology = BARCODE_EANX;
        break;
    case Symbology::UpcA:
        symbol->symbology = BARCODE_UPCA;
        break;
    case Symbology::Code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    }
    // Makes zint include the blank margins scanners need in the symbol's size, so they fall inside
    // `area`.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->show_hrt = 1;
    // zint takes EAN-8 without its check digit (eight digits would be read as EAN-13 data);
    // the digit it adds is the one the code has, as only codes with a right one come here.
    const QByteArray data = (symbologyOf(code) == Symbology::Ean8 ? code.left(7) : code).toUtf8();
    // Results below ZINT_ERROR are warnings; the symbol exists and is drawn.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(),
            reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0)
        >= ZINT_ERROR)
        return false;
    const zint_vector* v = symbol->vector;
    if (!v || v->width <= 0 || v->height <= 0)
        return false;
    // As wide and as tall as the area: the bars only grow taller, the modules keep their ratios.
    const qreal scaleX = area.width() / v->width;
    const qreal scaleY = area.height() / v->height;
    const qreal left = area.left() + (area.width() - v->width * scaleX) / 2;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) // white or a colour: background
            continue;
        print::DrawItem bar;
        bar.kind = print::DrawItem::Kind::Fill;
        bar.rect = QRectF(left + r->x * scaleX, area.top() + r->y * scaleY, r->width * scaleX,
            r->height * scaleY);
        bar.name = QStringLiteral("barcode");
        page.add(bar);
    }
    for (const zint_vector_string* s = v->strings; s; s = s->next) {
        const QString digits = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        // The size follows the height scale but stays between 4.5 and 8 points: a font size of 20
        // at scale 0.5 gives 9, held to 8.
        const qreal size = std::clamp<qreal>(s->fsize * scaleY * 0.9, 4.5, 8);
        // Allows at least one font size per character, so six digits at 8 points get 48 points
        // even where zint's own width is smaller.
        const qreal width = std::max<qreal>(s->width * scaleX, digits.size() * size);
        const qreal x = left + s->x * scaleX;
        const qreal baseline = area.top() + s->y * scaleY;
        // zint gives the baseline, so the box reaches 1.1 font sizes above it and 0.2 below.
        QRectF rect(x - width / 2, baseline - size * 1.1, width, size * 1.3);
        int flags = Qt::AlignHCenter | Qt::AlignBottom;
        // halign says what x means: the middle by default, the left edge for 1, the right edge for
        // 2. The box moves to match.
        if (s->halign == 1) {
            rect.moveLeft(x);
            flags = Qt::AlignLeft | Qt::AlignBottom;
        } else if (s->halign == 2) {
            rect.moveRight(x);
            flags = Qt::AlignRight | Qt::AlignBottom;
        }
        print::DrawItem t = text(rect, digits, size, false, flags);
        t.name = QStringLiteral("barcodeText");
        page.add(t);
    }
    return true;
}

print::Pages ShelfLabels::layout(const QList<Label>& labels, Sheet sheet)
{
    const Geometry g = geometry(sheet);
    const int perPage = g.columns * g.rows;
    print::Pages pages;
    for (qsizetype n = 0; n < labels.size(); ++n) {
        // True for the first label too, so pages.last() has a page to return; an empty list gives
        // no pages.
        if (n % perPage == 0)
            pages.append(print::Page(g.page));
        print::Page& page = pages.last();
        const int slot = int(n % perPage);
        // Slots run row by row: with three columns, slot 7 is column 1 of row 2, both counted from
        // 0.
        const QRectF cell(g.left + (slot % g.columns) * g.pitchX,
            g.top + (slot / g.columns) * g.pitchY, g.label.width(), g.label.height());
        // A margin inside each label, as label printers and sheets need.
        const qreal pad = std::min<qreal>(6, cell.height() * 0.08);
        const QRectF inner = cell.adjusted(pad * 1.5, pad, -pad * 1.5, -pad);
        const Label& l = labels.at(n);
        // The unit for the text lines: with 9 points, the two lines take 11.7 each and the barcode
        // starts 24.3 below the inner top edge.
        const qreal head = std::min<qreal>(9, inner.height() * 0.2);
        print::DrawItem number = text(QRectF(inner.left(), inner.top(), inner.width(), head * 1.3),
            l.itemNo, head * 0.85, true, Qt::AlignLeft | Qt::AlignVCenter);
        number.name = QStringLiteral("itemNo");
        page.add(number);
        print::DrawItem name
            = text(QRectF(inner.left(), inner.top() + head * 1.3, inner.width(), head * 1.3),
                l.description, head * 0.8, false, Qt::AlignLeft | Qt::AlignVCenter);
        // Shortened only now because the width depends on the font text() has just set.
        name.text = elided(name.font, l.description, inner.width());
        name.name = QStringLiteral("description");
        page.add(name);
        const QRectF codeArea(inner.left(), inner.top() + head * 2.7, inner.width(),
            inner.bottom() - (inner.top() + head * 2.7));
        // A refusal comes before anything is added to the page, so the plain text lands in an
        // empty area.
        if (!drawBarcode(page, l.code, codeArea)) {
            print::DrawItem plain = text(codeArea, l.code, head * 0.85, false, Qt::AlignCenter);
            plain.name = QStringLiteral("barcodeText");
            page.add(plain);
        }
    }
    return pages;
}

} // namespace pantrio
