/*
 * Makes a new, unposted document that undoes a posted one by copying its header and lines with the
 * quantities' signs turned. The table and field names come from the kind, so the same code serves
 * different documents. reverse() checks the original, takes a key and number, checks again and
 * writes the copy, all but the first check inside takeNumbers(). The new header holds the
 * original's key in ReversalOfField, and that link is how a second reversal is refused, a reversal
 * is described and a draft is recognised for discarding.
 */
#include "pantrio/transactions/core/DocumentReversal.h"

#include "pantrio/shell/FiscalPeriod.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace pantrio {

DocumentReversal::DocumentReversal(db::Database& db, ReversalKind kind)
    : m_db(db)
    , m_kind(std::move(kind))
{
    // nameOf() calls this function without testing it, so a kind has to bring one; `finish`, in
    // contrast, may be left out.
    Q_ASSERT(m_kind.documentName);
}

QString DocumentReversal::nameOf(const QString& name) const { return m_kind.documentName(name); }

// Raises the first letter alone, for a name that opens a sentence: "receipt 12" becomes "Receipt
// 12". The empty case is handled first because front() needs at least one character.
QString DocumentReversal::capitalised(const QString& text) const
{
    if (text.isEmpty())
        return text;
    return text.front().toUpper() + text.mid(1);
}

// A missing document is no error here: `found` tells the caller, who decides what it means.
// reversalOf stays a variant so that null, an ordinary document, remains distinct from a key.
DocumentReversal::Original DocumentReversal::read(int key)
{
    const db::Dialect& d = m_db.dialect();
    db::Query q(m_db);
    q.setSql({ QStringLiteral("SELECT %1, %2, %3 FROM %4")
                   .arg(d.quoteIdentifier(QStringLiteral("Posted")),
                       d.quoteIdentifier(ReversalOfField), d.quoteIdentifier(m_kind.nameField),
                       d.quoteIdentifier(m_kind.headerTable)),
        QStringLiteral("WHERE %1 = :Key").arg(d.quoteIdentifier(m_kind.keyField)) });
    q.param(QStringLiteral("Key")).setAsInteger(key);
    q.open();
    Original o;
    if (!q.isEmpty()) {
        o.found = true;
        o.posted = q.asBoolean(QStringLiteral("Posted"));
        o.reversalOf = q.field(ReversalOfField).value();
        o.name = q.asString(m_kind.nameField);
    }
    q.close();
    return o;
}

// Returns quietly only for a document that exists, is posted, is not a reversal, has no reversal
// yet and has at least one line. The first rule that fails throws a base::UserError with its own
// message, so the order decides what the user reads.
void DocumentReversal::check(int key)
{
    const Original o = read(key);
    if (!o.found)
        throw base::UserError(tr("The document to reverse no longer exists."));
    const QString document = nameOf(o.name);
    if (!o.posted)
        throw base::UserError(tr("%1 is not posted...\rOnly a posted document is reversed; change "
                                 "or delete this one instead.")
                                  .arg(capitalised(document)));
    if (!o.reversalOf.isNull()) {
        // The original is looked up only for the wording. If it is gone the refusal stands, with a
        // general phrase in place of its name.
        const Original original = read(o.reversalOf.toInt());
        const QString of = original.found ? nameOf(original.name) : tr("a document now deleted");
        throw base::UserError(tr("%1 is the reversal of %2...\rA reversal is not reversed itself.")
                                  .arg(capitalised(document), of));
    }

    const db::Dialect& d = m_db.dialect();
    db::Query q(m_db);
    // Looks along the link from the other end: for key 7, a header whose ReversalOfField holds 7.
    // An unposted reversal counts as well, otherwise two drafts for one document could both be
    // posted. If there are several, the one with the lowest key is named.
    q.setSql({ QStringLiteral("SELECT %1, %2 FROM %3")
                   .arg(d.quoteIdentifier(m_kind.nameField),
                       d.quoteIdentifier(QStringLiteral("Posted")),
                       d.quoteIdentifier(m_kind.headerTable)),
        QStringLiteral("WHERE %1 = :Key").arg(d.quoteIdentifier(ReversalOfField)),
        QStringLiteral("ORDER BY %1").arg(d.quoteIdentifier(m_kind.keyField)) });
    q.param(QStringLiteral("Key")).setAsInteger(key);
    q.open();
    if (!q.isEmpty()) {
        const QString reversal = nameOf(q.asString(m_kind.nameField));
        const bool posted = q.asBoolean(QStringLiteral("Posted"));
        q.close();
        throw base::UserError(
            (posted ? tr("%1 has already been reversed...\rIts reversal is %2, posted.")
                    : tr("%1 has already been reversed...\rIts reversal is %2, not yet posted."))
                .arg(capitalised(document), reversal));
    }
    q.close();

    db::Query lines(m_db);
    lines.setSql({ QStringLiteral("SELECT COUNT(*) AS %1 FROM %2")
                       .arg(d.quoteIdentifier(QStringLiteral("Lines")),
                           d.quoteIdentifier(m_kind.lineTable)),
        QStringLiteral("WHERE %1 = :Key").arg(d.quoteIdentifier(m_kind.keyField)) });
    lines.param(QStringLiteral("Key")).setAsInteger(key);
    lines.open();
    const int n = lines.asInteger(QStringLiteral("Lines"));
    lines.close();
    if (n == 0)
        throw base::UserError(
            tr("%1 has no lines...\rThere is nothing to reverse.").arg(capitalised(document)));
}

// Only words the question and refuses nothing; the rules are applied when reverse() runs.
QString DocumentReversal::confirmation(int key)
{
    const QString document = nameOf(read(key).name);
    // Only what the kind has: a kind without unit costs has no costs to keep.
    if (!m_kind.copiedLineFields.contains(QStringLiteral("UnitCost"), Qt::CaseInsensitive))
        return tr("Enter the reversal of %1?\r\rA new unposted document with the opposite "
                  "quantities is made; check it, then post it as usual.")
            .arg(document);
    return tr("Enter the reversal of %1?\r\rA new unposted document with the opposite quantities "
              "and the same unit costs is made; check it, then post it as usual.")
        .arg(document);
}

QString DocumentReversal::descriptionFor(const QString& originalName) const
{
    const QString text = tr("Reversal of %1").arg(nameOf(originalName));
    // A size of 0 or less means no limit. With a size of 20, "Reversal of receipt 12345" keeps its
    // first 20 characters and loses the number.
    return m_kind.descriptionSize > 0 ? text.left(m_kind.descriptionSize) : text;
}

// Gives an empty text both for an ordinary document and for a reversal whose original no longer
// exists, so the caller need not tell them apart.
QString DocumentReversal::note(const QVariant& reversalOf)
{
    if (reversalOf.isNull())
        return QString();
    const Original original = read(reversalOf.toInt());
    return original.found ? tr("Reversal of %1").arg(nameOf(original.name)) : QString();
}

void DocumentReversal::discard(int reversalKey)
{
    // A key that names no document, a posted one or an ordinary one is passed over without an
    // error, so this removes nothing but a reversal still in draft.
    const Original o = read(reversalKey);
    if (!o.found || o.posted || o.reversalOf.isNull())
        return;
    const db::Dialect& d = m_db.dialect();
    const auto n = [&d](const QString& field) { return d.quoteIdentifier(field); };
    db::Transaction transaction(m_db);
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(m_kind.lineTable), n(m_kind.keyField)),
        { reversalKey });
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                  .arg(n(m_kind.headerTable), n(m_kind.keyField), n(QStringLiteral("Posted"))),
        { reversalKey, false });
    transaction.commit();
}

DocumentReversal::Reversal DocumentReversal::reverse(int key, const QDate& today)
{
    m_db.connect();
    check(key); // before a number is taken, so a refusal takes none
    Reversal reversal;
    // The callback fills `reversal` through its reference, so the result is ready once
    // takeNumbers() returns. `taken` brings the new document's key and number.
    DocumentRules::takeNumbers(
        m_db, m_kind.numbering, [this, key, &today, &reversal](const DocumentRules::Taken& taken) {
            // Inside the counter's exclusive open and the transaction: what another
            // workstation did meanwhile is seen now, and no one reverses it at the same time.
            check(key);
            writeReversal(key, taken, today, &reversal);
        });
    return reversal;
}

// Opens no transaction of its own and relies on the one takeNumbers() holds; called outside it, an
// error between header and lines would leave half a document.
void DocumentReversal::writeReversal(
    int originalKey, const DocumentRules::Taken& taken, const QDate& today, Reversal* reversal)
{
    const db::Dialect& d = m_db.dialect();
    const auto n = [&d](const QString& field) { return d.quoteIdentifier(field); };

    db::Query original(m_db);
    // All columns are read, because which of them are copied depends on the kind.
    original.setSql({ QStringLiteral("SELECT * FROM %1").arg(n(m_kind.headerTable)),
        QStringLiteral("WHERE %1 = :Key").arg(n(m_kind.keyField)) });
    original.param(QStringLiteral("Key")).setAsInteger(originalKey);
    original.open();
    const QString originalName = original.asString(m_kind.nameField);

    QStringList columns;
    QVariantList values;
    // Name and value are added together, so each value meets its own question mark in the INSERT.
    // A field may be set only once: the kind's copied and fixed fields must not repeat each other
    // or those set here, or the column would stand twice in the statement.
    const auto set = [&columns, &values, &n](const QString& field, const QVariant& value) {
        columns << n(field);
        values << value;
    };
    set(m_kind.keyField, taken.id);
    if (!m_kind.numberField.isEmpty())
        set(m_kind.numberField, taken.number);
    set(m_kind.dateField, today);
    // Year and period follow from today's date and the company settings and are not copied, so
    // reversing a document from an earlier period does not reach back into that period.
    const FiscalPeriod period = DefaultFiscalPeriod(DocumentRules::companySettings(m_db), today);
    set(QStringLiteral("GLYear"), period.year);
    set(QStringLiteral("GLPeriod"), period.period);
    set(QStringLiteral("Posted"), false);
    set(ReversalOfField, originalKey);
    for (const QString& field : m_kind.copiedHeaderFields)
        set(field, original.field(field).value());
    for (const auto& [field, value] : m_kind.fixedHeaderValues)
        set(field, value);
    if (!m_kind.descriptionField.isEmpty())
        set(m_kind.descriptionField, descriptionFor(originalName));
    original.close();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(n(m_kind.headerTable), columns.join(QStringLiteral(", ")),
                      marks.join(QStringLiteral(", "))),
        values);

    // Key and quantity come first, then the copied fields; the rows below are built in this same
    // order. Seq is carried over only if copiedLineFields names it, and the quantity field must
    // not be among them.
    QStringList lineColumns { n(m_kind.keyField), n(m_kind.quantityField) };
    for (const QString& field : m_kind.copiedLineFields)
        lineColumns << n(field);
    QStringList lineMarks;
    for (int i = 0; i < lineColumns.size(); ++i)
        lineMarks << QStringLiteral("?");
    const QString insertLine = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(n(m_kind.lineTable), lineColumns.join(QStringLiteral(", ")),
                                       lineMarks.join(QStringLiteral(", ")));
    db::Query lines(m_db);
    lines.setSql({ QStringLiteral("SELECT * FROM %1").arg(n(m_kind.lineTable)),
        QStringLiteral("WHERE %1 = :Key").arg(n(m_kind.keyField)),
        QStringLiteral("ORDER BY %1").arg(n(QStringLiteral("Seq"))) });
    lines.param(QStringLiteral("Key")).setAsInteger(originalKey);
    lines.open();
    // The rows are gathered first and inserted after the query is closed, so no insert runs while
    // a cursor is open on the same table.
    QList<QVariantList> rows;
    for (lines.first(); !lines.eof(); lines.next()) {
        const db::Field& qty = lines.field(m_kind.quantityField);
        // The opposite quantity; an empty one stays empty (it counts as 0 either way).
        QVariantList row { taken.id,
            qty.isNull() ? QVariant() : QVariant(qty.asFloat() == 0 ? 0.0 : -qty.asFloat()) };
        for (const QString& field : m_kind.copiedLineFields)
            row << lines.field(field).value();
        rows << row;
    }
    lines.close();
    for (const QVariantList& row : std::as_const(rows))
        m_db.exec(insertLine, row);
    // Runs last, when header and lines are all written, so a kind's own step finds the complete
    // document, still within the same transaction.
    if (m_kind.finish)
        m_kind.finish(m_db, taken.id);

    reversal->key = taken.id;
    // A kind without a number field is named by its description, cut to the same length as the one
    // written to the header.
    reversal->name = m_kind.numberField.isEmpty() ? descriptionFor(originalName) : taken.number;
}

} // namespace pantrio
