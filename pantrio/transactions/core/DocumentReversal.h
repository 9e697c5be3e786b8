#pragma once

#include "pantrio/transactions/core/DocumentRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Database;
}

namespace pantrio {

/** The columns of one kind of document (receipt, adjustment, usage) that its reversal copies,
 *  turns round and fills in. Each kind's rules give theirs (ReceiptRules::reversal() ...). */
struct ReversalKind {
    QString headerTable; // "IReceipt"
    QString lineTable; // "IRecDet"
    QString keyField; // "ReceiptID"
    QString nameField; // the field naming a document to the user ("ReceiptNo")
    /** How a document named `name` reads inside a sentence: "receipt 1001". */
    std::function<QString(const QString& name)> documentName;
    /** Where the new number goes ("ReceiptNo"); empty for a kind without numbers. */
    QString numberField;
    QString dateField; // "ReceiptDate": today on the reversal
    /** Header fields the reversal takes over as they are (vendor, location, order number). */
    QStringList copiedHeaderFields;
    /** Header values of every reversal ("Printed" false). */
    QList<QPair<QString, QVariant>> fixedHeaderValues;
    /** The header field that carries "Reversal of <document>"; empty for a kind without one. */
    QString descriptionField;
    int descriptionSize = 0; // the description is cut to this many characters
    /** The line quantity the reversal turns round ("QtyReceived"). */
    QString quantityField;
    /** Line fields taken over as they are ("Seq", "ItemID", "UnitCost"). */
    QStringList copiedLineFields;
    DocumentRules::Numbering numbering;
    /** Runs inside the reversal's transaction once its lines are written (the usage's
     *  running total); may be empty. */
    std::function<void(db::Database& db, int reversalKey)> finish;
};

/** Reversing a posted document: a new unposted document of the same kind with the same
 *  vendor, location and items, the opposite quantities and the same unit costs, numbered by the
 *  kind's usual counter, dated today in the default period, its description (where the kind has
 *  one) naming the original, and linked to the original through ReversalOf. The user checks it
 *  in its entry screen and posts it through the usual posting, which then undoes the original's
 *  movements.
 *
 *  Only a posted document is reversed, only once (while its reversal exists), and a reversal is
 *  not reversed itself. The reversal is written in one transaction with the numbers it takes,
 *  under the counter table's exclusive open, so two workstations never reverse one document
 *  twice. No widgets. */
class DocumentReversal {
    Q_DECLARE_TR_FUNCTIONS(DocumentReversal)
public:
    /** The field of a header that names the document it reverses. */
    static inline const QString ReversalOfField = QStringLiteral("ReversalOf");

    DocumentReversal(db::Database& db, ReversalKind kind);

    const ReversalKind& kind() const { return m_kind; }

    /** Refuses (base::UserError) a document that is gone, not posted, a reversal itself, reversed
     *  already (naming its reversal) or without lines. */
    void check(int key);
    /** The question before the reversal is made. */
    QString confirmation(int key);

    struct Reversal {
        int key = 0;
        QString name; // its number, or its description for a kind without numbers
    };
    /** Writes the reversal of the document (check() again first, inside the transaction) and
     *  returns it. Throws base::UserError for a refusal and db::EngineError as the engine does:
     *  then nothing was written and no number taken. */
    Reversal reverse(int key, const QDate& today);

    /** Takes back a reversal the user cancelled before it was ever stored from its screen: its
     *  lines and its header go, in one transaction, while it is unposted (its number stays
     *  used, as for any new document). Nothing happens to a posted document or one that is no
     *  reversal. */
    void discard(int reversalKey);
    /** "Reversal of receipt 1001" for a document that reverses another, empty otherwise (also
     *  when the original is gone). */
    QString note(const QVariant& reversalOf);
    /** "Reversal of <document>" as a reversal's description carries it, cut to its size. */
    QString descriptionFor(const QString& originalName) const;

private:
    struct Original {
        bool found = false;
        bool posted = false;
        QVariant reversalOf;
        QString name;
    };
    Original read(int key);
    QString nameOf(const QString& name) const;
    QString capitalised(const QString& text) const;
    void writeReversal(
        int originalKey, const DocumentRules::Taken& taken, const QDate& today, Reversal* reversal);

    db::Database& m_db;
    ReversalKind m_kind;
};

} // namespace pantrio
