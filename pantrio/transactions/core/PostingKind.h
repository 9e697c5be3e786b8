#pragma once

#include "pantrio/transactions/core/Ledger.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
class Dialect;
} // namespace db

namespace pantrio {

/** What one kind of document (receipt, adjustment, usage) brings to the posting run: the
 *  texts of its posting dialog, the tables it locks and in which order, how its unposted
 *  documents and their lines are read, and the movement each line makes. The run itself is
 *  PostingRunner's; a kind holds no state of a run. */
class PostingKind {
public:
    /** A table locked for the whole run, and the text of its Retry/Cancel box. */
    struct TableLock {
        QString tableName;
        QString message;
    };

    virtual ~PostingKind();

    // ---- the posting dialog
    /** The dialog's caption, for example "Post Inventory Receipts". */
    virtual QString caption() const = 0;
    /** What follows the number of selected documents, for example " receipt(s) to be posted". */
    virtual QString countSuffix() const = 0;
    /** The number followed by countSuffix(): "0 receipt(s) to be posted". */
    QString countText(int documents) const;
    /** The component name and class of the document's entry screen: while one is open in
     *  this program the dialog refuses to post with conflictMessage(). */
    virtual QString entryFormName() const = 0;
    virtual QString entryFormClass() const = 0;
    virtual QString conflictMessage() const = 0;

    /** The tables locked for the run, in the order they are taken and released. */
    virtual QList<TableLock> tableLocks() const = 0;

    // ---- the documents
    virtual QString headerTable() const = 0;
    virtual QString keyField() const = 0;
    virtual QString lineTable() const = 0;

    /** The selection: every document not yet posted (an empty flag counts as not posted), in
     *  key order. Three lines: selectFrom(), the condition on the flag, the order. */
    QStringList selectionSql(const db::Dialect& dialect) const;
    /** One document by its key (parameter :Key), read as the selection reads it. */
    QStringList documentSql(const db::Dialect& dialect) const;
    /** Sets the document's posted flag unless it is set already (parameter :Key). */
    QString markPostedSql(const db::Dialect& dialect) const;
    /** The lines of one document (parameter :Key) in Seq order. */
    virtual QStringList linesSql(const db::Dialect& dialect) const;

    /** Why the document (the row documentSql() read, inside its transaction) is left unposted
     *  in this run, shown to the user; empty when it is posted. */
    virtual QString holdBack(db::Dataset& header) const;

    /** False for a line that leaves no trace in the ledger (the document is posted all the
     *  same). */
    virtual bool postsLine(db::Dataset& line) const;
    /** What every line's movement takes from the document (header: the row documentSql()
     *  read): all but the line's item, quantity and unit cost. Read once per document. */
    virtual Movement documentMovement(db::Dataset& header) const = 0;
    /** Fills in the line's item, quantity and unit cost on its document's movement. */
    virtual void addLine(Movement& movement, db::Dataset& header, db::Dataset& line) const = 0;
    /** The movement of a line of the document: documentMovement() with addLine(). */
    Movement movementOf(db::Dataset& header, db::Dataset& line) const;
    /** What the line changes beyond history and balance, before its balance changes. */
    virtual void changeBeyondLedger(const Movement& movement, Ledger& ledger) const;

    /** The history description of a document, at most Movement::DescriptionSize long. */
    virtual QString descriptionOf(db::Dataset& header) const = 0;

protected:
    /** "SELECT ... FROM ..." of the selection; the header table's columns as they are named. */
    virtual QString selectFrom(const db::Dialect& dialect) const;
    /** The header table's alias in selectFrom(), or empty. */
    virtual QString headerAlias() const;

    /** The fields of a movement that every document has, its description included. */
    Movement headerMovement(db::Dataset& header, int transType, const QString& dateField,
        Movement::Source source) const;
    /** A column of the header table, qualified by its alias when it has one. */
    QString headerColumn(const db::Dialect& dialect, const QString& field) const;
    /** The text of the box shown when a table cannot be locked. */
    static QString lockMessage(const QString& tableText);
};

} // namespace pantrio
