/*
 * Translates a filter typed as text into a SQL condition with ? placeholders, the values to bind
 * and the names of the fields it uses. tokenize() cuts the text into tokens, then Parser walks
 * them by recursive descent from OR down through AND and NOT to single comparisons, building the
 * SQL as it returns. Values go into m_params as their placeholders are produced, so SQL pieces
 * must be built in the order they will appear. Empty fields compare as 0, false or empty text,
 * except dates. Text that cannot be understood throws EngineError(InvalidFilter).
 */
#include "platform/db/FilterExpression.h"

#include "platform/db/Backend.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineError.h"
#include "platform/db/FieldValue.h"

#include <optional>

namespace db {

namespace {

    // A quoted field name carries a leading \x01 in text; describe() and parseOperand() strip it.
    // pos is zero-based, and messages add 1.
    struct Token {
        enum Kind { End, Ident, Number, Text, LParen, RParen, Op };
        Kind kind = End;
        QString text; // identifier, number text, string value, operator
        int pos = 0;
    };

    /** Conditions in one group of a flat chain. */
    constexpr qsizetype ChainGroup = 32;

    [[noreturn]] void invalid(const QString& detail)
    {
        throw EngineError(
            InvalidFilter, QStringLiteral("Invalid filter expression: %1").arg(detail));
    }

    // Splits the text in one pass and closes the list with an End token at the text's length. The
    // parser relies on that last token: peek() has no bounds check and stops on End. Whether the
    // tokens make sense in this order is left to the parser, so '5 5' passes here.
    QList<Token> tokenize(const QString& s)
    {
        QList<Token> tokens;
        int i = 0;
        const int n = s.size();
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == QLatin1Char('(')) {
                t.kind = Token::LParen;
                ++i;
            } else if (c == QLatin1Char(')')) {
                t.kind = Token::RParen;
                ++i;
            } else if (c == QLatin1Char('\'')) {
                t.kind = Token::Text;
                t.text = QStringLiteral(""); // '' is an empty text, not a missing one
                ++i;
                bool closed = false;
                while (i < n) {
                    if (s[i] == QLatin1Char('\'')) {
                        // A doubled quote stands for one quote and does not close the text:
                        // 'O''Brien' gives O'Brien.
                        if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
                            t.text += QLatin1Char('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    t.text += s[i++];
                }
                if (!closed)
                    invalid(
                        QStringLiteral("unterminated text starting at position %1").arg(t.pos + 1));
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
                t.kind = Token::Number;
                // Dots are not counted here: 1.2.3 becomes one token and is refused when
                // parseOperand() converts it.
                while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                    t.text += s[i++];
                if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
                    t.text += s[i++];
                    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
                        t.text += s[i++];
                    while (i < n && s[i].isDigit())
                        t.text += s[i++];
                }
                // Without this check 12abc would split into the number 12 and the name abc.
                if (i < n && (s[i].isLetter() || s[i] == QLatin1Char('_')))
                    invalid(QStringLiteral("bad number at position %1").arg(t.pos + 1));
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                t.kind = Token::Ident;
                while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
                    t.text += s[i++];
            } else if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
                const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
                t.kind = Token::Ident;
                ++i;
                while (i < n && s[i] != close)
                    t.text += s[i++];
                if (i >= n)
                    invalid(
                        QStringLiteral("unterminated field name at position %1").arg(t.pos + 1));
                ++i;
                if (t.text.isEmpty())
                    invalid(QStringLiteral("empty field name at position %1").arg(t.pos + 1));
                t.text.prepend(QLatin1Char('\x01')); // marks a quoted name: never a keyword
            } else if (c == QLatin1Char('=')) {
                t.kind = Token::Op;
                t.text = QStringLiteral("=");
                ++i;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) {
                t.kind = Token::Op;
                t.text = c;
                ++i;
                if (i < n
                    && (s[i] == QLatin1Char('=')
                        || (c == QLatin1Char('<') && s[i] == QLatin1Char('>')))) {
                    t.text += s[i];
                    ++i;
                }
                if (t.text == QLatin1String("!"))
                    invalid(QStringLiteral("unexpected '!' at position %1").arg(t.pos + 1));
                // The parser then meets one spelling of not-equal, and <> is the standard SQL one.
                if (t.text == QLatin1String("!="))
                    t.text = QStringLiteral("<>");
            } else if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
                // A sign belongs to the number that follows it.
                int j = i + 1;
                // There is no arithmetic: in 'Qty -1' the sign joins the 1, and the parser then
                // refuses a number where it expects an operator.
                if (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.'))) {
                    t.kind = Token::Number;
                    t.text = c;
                    i = j;
                    while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                        t.text += s[i++];
                } else {
                    invalid(QStringLiteral("unexpected '%1' at position %2").arg(c).arg(i + 1));
                }
            } else {
                invalid(QStringLiteral("unexpected '%1' at position %2").arg(c).arg(i + 1));
            }
            tokens << t;
        }
        Token end;
        end.pos = n;
        tokens << end;
        return tokens;
    }

    // One side of a comparison. field is set for a FieldRef and points into the caller's field
    // list, so that list must outlive the parse; value holds the constant for the other two kinds.
    struct Operand {
        enum Kind { FieldRef, Literal, Bool };
        Kind kind = Literal;
        const FieldDef* field = nullptr;
        QVariant value; // literal: qlonglong, double, QString, or bool
    };

    // Binds OR loosest, then AND, then NOT: 'NOT A = 1 OR B = 2 AND C = 3' groups as (NOT A = 1)
    // OR (B = 2 AND C = 3). A parser serves one parse: the position, parameters and counters are
    // not reset, and a throw leaves m_depth raised. Its inputs are held by reference and must
    // outlive it.
    class Parser {
    public:
        Parser(const QList<Token>& tokens, const QList<FieldDef>& fields, const Backend& backend,
            const Dialect& dialect, const std::function<QString(const FieldDef&)>& columnSql)
            : m_t(tokens)
            , m_fields(fields)
            , m_backend(backend)
            , m_dialect(dialect)
            , m_columnSql(columnSql)
        {
        }

        SqlCondition parse()
        {
            if (peek().kind == Token::End)
                invalid(QStringLiteral("the expression is empty"));
            QString sql = parseOr();
            // parseOr() stops at the first token it cannot use, so anything left, such as the ')'
            // in 'A = 1)', has to be refused here or it would be dropped silently.
            if (peek().kind != Token::End)
                invalid(QStringLiteral("unexpected '%1' at position %2")
                            .arg(describe(peek()))
                            .arg(peek().pos + 1));
            return SqlCondition { sql, m_params, m_fieldNames };
        }

    private:
        const Token& peek() const { return m_t[m_i]; }
        // Taking End leaves m_i past the list, so the code that may do it throws at once.
        const Token& take() { return m_t[m_i++]; }
        // Compares the whole text, so a quoted name with its \x01 mark cannot match: "Not" in
        // double quotes stays a field.
        bool isKeyword(const Token& t, const char* word) const
        {
            return t.kind == Token::Ident
                && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        }
        static QString describe(const Token& t)
        {
            switch (t.kind) {
            case Token::End:
                return QStringLiteral("end of text");
            case Token::LParen:
                return QStringLiteral("(");
            case Token::RParen:
                return QStringLiteral(")");
            case Token::Text:
                return QLatin1Char('\'') + t.text + QLatin1Char('\'');
            case Token::Ident:
                return t.text.startsWith(QLatin1Char('\x01')) ? t.text.mid(1) : t.text;
            default:
                return t.text;
            }
        }

        // Chains of OR and AND become one flat list in the SQL, NOTs fold in pairs and a
        // parenthesised condition keeps no parentheses of its own: however the text is
        // written, the SQL nests only as deep as its conditions really do. Past MaxNesting
        // levels or MaxComparisons comparisons the filter is refused.

        QString parseOr()
        {
            // Terms are parsed left to right and chain() keeps that order, which keeps the
            // placeholders in step with m_params.
            QStringList terms { parseAnd() };
            while (isKeyword(peek(), "OR")) {
                take();
                terms << parseAnd();
            }
            return chain(terms, QStringLiteral(" OR "));
        }

        QString parseAnd()
        {
            QStringList factors { parseNot() };
            while (isKeyword(peek(), "AND")) {
                take();
                factors << parseNot();
            }
            return chain(factors, QStringLiteral(" AND "));
        }

        /** One condition from several joined by `op`: flat, in groups of at most ChainGroup
         *  (SQLite nests a chain as deep as it is long). */
        static QString chain(QStringList parts, const QString& op)
        {
            // Each pass wraps groups of 32 until one is left. Forty terms give groups of 32 and 8,
            // and a second pass joins those two. A single term returns unchanged; two or more come
            // back in parentheses, so an OR list can sit inside an AND without changing meaning.
            while (parts.size() > 1) {
                QStringList grouped;
                for (qsizetype i = 0; i < parts.size(); i += ChainGroup)
                    grouped << QLatin1Char('(') + parts.mid(i, ChainGroup).join(op)
                            + QLatin1Char(')');
                parts = grouped;
                if (parts.size() == 1)
                    break;
            }
            return parts.first();
        }

        QString parseNot()
        {
            // Counting in a loop keeps a long run of NOTs from deepening the recursion.
            int nots = 0;
            while (isKeyword(peek(), "NOT")) {
                take();
                ++nots;
            }
            QString condition;
            if (peek().kind == Token::LParen) {
                // Either a parenthesised condition or a parenthesised operand: try the condition.
                const Token& open = take();
                // Parentheses are the one way parsing re-enters parseOr(), so this limit also
                // bounds how deep the parser recurses on the stack.
                if (++m_depth > FilterExpression::MaxNesting)
                    invalid(
                        QStringLiteral("the expression nests deeper than %1 levels at position %2")
                            .arg(FilterExpression::MaxNesting)
                            .arg(open.pos + 1));
                condition = parseOr();
                if (take().kind != Token::RParen)
                    invalid(QStringLiteral("missing ')' at position %1").arg(m_t[m_i - 1].pos + 1));
                --m_depth;
            } else {
                condition = parseComparison();
            }
            // NOT NOT c is c, in SQL's three-valued logic too.
            return nots % 2 == 0 ? condition : QStringLiteral("(NOT %1)").arg(condition);
        }

        void countComparison()
        {
            if (++m_comparisons > FilterExpression::MaxComparisons)
                invalid(QStringLiteral("the expression has more than %1 comparisons")
                            .arg(FilterExpression::MaxComparisons));
        }

        // Takes one token and reads it as a number, text, TRUE, FALSE or a field. Anything else
        // throws, including End when an operand is absent, as in 'A ='.
        Operand parseOperand()
        {
            const Token& t = take();
            Operand o;
            switch (t.kind) {
            case Token::Number: {
                bool ok = false;
                // Whole numbers stay qlonglong because a double holds them exactly only up to
                // 2^53; one too large for 64 bits is refused, not rounded.
                if (t.text.contains(QLatin1Char('.'))
                    || t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
                    const double d = t.text.toDouble(&ok);
                    if (!ok)
                        invalid(QStringLiteral("bad number '%1'").arg(t.text));
                    o.value = d;
                } else {
                    const qlonglong v = t.text.toLongLong(&ok);
                    if (!ok)
                        invalid(QStringLiteral("bad number '%1'").arg(t.text));
                    o.value = v;
                }
                return o;
            }
            case Token::Text:
                o.value = t.text;
                return o;
            case Token::Ident: {
                if (!t.text.startsWith(QLatin1Char('\x01'))) {
                    if (isKeyword(t, "TRUE") || isKeyword(t, "FALSE")) {
                        o.kind = Operand::Bool;
                        o.value = isKeyword(t, "TRUE");
                        return o;
                    }
                    // An unquoted keyword here is a syntax slip, and naming it says more than an
                    // unknown-field error. A field with such a name has to be quoted.
                    for (const char* kw : { "AND", "OR", "NOT", "IS", "NULL" }) {
                        if (isKeyword(t, kw))
                            invalid(QStringLiteral("unexpected %1 at position %2")
                                        .arg(t.text)
                                        .arg(t.pos + 1));
                    }
                }
                const QString name
                    = t.text.startsWith(QLatin1Char('\x01')) ? t.text.mid(1) : t.text;
                for (const FieldDef& f : m_fields) {
                    if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
                        o.kind = Operand::FieldRef;
                        o.field = &f;
                        // The list takes the definition's spelling, once per field, so 'qty > 1
                        // AND QTY < 9' adds one name.
                        if (!m_fieldNames.contains(f.name))
                            m_fieldNames << f.name;
                        return o;
                    }
                }
                invalid(QStringLiteral("unknown field '%1'").arg(name));
            }
            default:
                invalid(
                    QStringLiteral("unexpected %1 at position %2").arg(describe(t)).arg(t.pos + 1));
            }
        }

        QString column(const FieldDef& f) const
        {
            return m_columnSql ? m_columnSql(f) : m_dialect.quoteIdentifier(f.name);
        }

        // The ? and its value are added together, so calls must run in the order their results
        // appear in the SQL.
        QString bind(const QVariant& v)
        {
            m_params << v;
            return QStringLiteral("?");
        }

        /** The field read with the empty reading: NULL becomes 0, false or ''. */
        QString readField(const FieldDef& f)
        {
            // The empty value goes through the same toStorage() as the constants it is compared
            // with, so both sides have one form.
            const QVariant empty = m_backend.toStorage(f.type, emptyValue(f.type));
            if (empty.isNull())
                return column(f); // dates have no empty reading in comparisons
            return QStringLiteral("COALESCE(%1, %2)").arg(column(f), bind(empty));
        }

        // Converts a constant to the type of the field beside it, then to storage form. Blank text
        // against a number gives null and then the empty reading, so Qty = '' means Qty = 0.
        // Values that do not fit, such as 'abc' or 40000 for a SmallInt, make the filter invalid;
        // they are not treated as matching nothing.
        QVariant literalFor(const FieldDef& f, const Operand& lit)
        {
            try {
                QVariant v = lit.value;
                if (f.type == FieldType::Boolean && lit.kind == Operand::Literal
                    && v.metaType().id() == QMetaType::QString)
                    v = v.toString(); // 'true'/'false' as text: converted below
                FieldDef unbounded = f;
                unbounded.size = 0; // a longer text is a valid value to compare: it matches nothing
                const QVariant fieldValue = toFieldValue(unbounded, v);
                if (fieldValue.isNull())
                    return m_backend.toStorage(f.type, emptyValue(f.type));
                return m_backend.toStorage(f.type, fieldValue);
            } catch (const EngineError&) {
                invalid(QStringLiteral("%1 cannot be compared with field '%2'")
                            .arg(lit.value.metaType().id() == QMetaType::QString
                                    ? QLatin1Char('\'') + lit.value.toString() + QLatin1Char('\'')
                                    : lit.value.toString(),
                                f.name));
            }
        }

        /** A field equal to a value that is not the field's empty reading: an empty field can
         *  never match, so the column is compared as stored, where an index on it serves the
         *  filter (a list of a million rows filtered to one item reads that item's rows only). */
        std::optional<QString> storedEquality(const Operand& left, const Operand& right)
        {
            const bool leftField = left.kind == Operand::FieldRef;
            if (leftField == (right.kind == Operand::FieldRef))
                return std::nullopt;
            const FieldDef& f = leftField ? *left.field : *right.field;
            const QVariant empty = m_backend.toStorage(f.type, emptyValue(f.type));
            const QVariant value = literalFor(f, leftField ? right : left);
            // Nothing has been bound yet, so returning here leaves m_params as the general path
            // expects. Qty = 0 takes this exit because NULL rows must match too, which a plain
            // column comparison would miss.
            if (empty.isNull() || value.isNull() || value == empty)
                return std::nullopt;
            // Never unknown, as the empty reading is not: NOT (...) keeps its meaning for an
            // empty field.
            return QStringLiteral("(%1 = %2 AND %1 IS NOT NULL)").arg(column(f), bind(value));
        }

        // The other side decides how a constant is converted: beside a field it takes the field's
        // type, beside another constant it keeps its own.
        QString operandSql(const Operand& o, const Operand& other)
        {
            if (o.kind == Operand::FieldRef)
                return readField(*o.field);
            if (other.kind == Operand::FieldRef)
                return bind(literalFor(*other.field, o));
            if (o.kind == Operand::Bool)
                return bind(m_backend.toStorage(FieldType::Boolean, o.value));
            return bind(o.value);
        }

        // Handles three shapes: field IS [NOT] NULL, a lone Boolean, and operand op operand. With
        // an integer field Qty and the dialect's default quoting, 'Qty > 5' gives (COALESCE("Qty",
        // ?) > ?) with the empty 0 and then 5 to bind, while 'Qty = 5' gives ("Qty" = ? AND "Qty"
        // IS NOT NULL).
        QString parseComparison()
        {
            countComparison();
            const int start = m_i;
            const Operand left = parseOperand();
            if (isKeyword(peek(), "IS")) {
                take();
                bool negate = false;
                if (isKeyword(peek(), "NOT")) {
                    take();
                    negate = true;
                }
                if (!isKeyword(peek(), "NULL"))
                    invalid(QStringLiteral("expected NULL at position %1").arg(peek().pos + 1));
                take();
                if (left.kind != Operand::FieldRef)
                    invalid(QStringLiteral("IS NULL needs a field at position %1")
                                .arg(m_t[start].pos + 1));
                // The bare column is tested here, since COALESCE would hide the NULL being asked
                // for.
                return QStringLiteral("(%1 IS %2NULL)")
                    .arg(column(*left.field), negate ? QStringLiteral("NOT ") : QString());
            }
            if (peek().kind != Token::Op) {
                // A field alone is a condition on a Boolean.
                if (left.kind == Operand::FieldRef && left.field->type == FieldType::Boolean) {
                    Operand t;
                    t.kind = Operand::Bool;
                    t.value = true;
                    if (const auto stored = storedEquality(left, t))
                        return *stored;
                    const QString l = operandSql(left, t);
                    const QString r = operandSql(t, left);
                    return QStringLiteral("(%1 = %2)").arg(l, r);
                }
                // Bare TRUE and FALSE become comparisons, which need no Boolean literal in the
                // SQL.
                if (left.kind == Operand::Bool)
                    return left.value.toBool() ? QStringLiteral("(1 = 1)")
                                               : QStringLiteral("(1 = 0)");
                invalid(QStringLiteral("expected a comparison at position %1").arg(peek().pos + 1));
            }
            const QString op = take().text;
            const Operand right = parseOperand();
            if (left.kind == Operand::FieldRef && right.kind == Operand::FieldRef) {
                const bool leftText
                    = left.field->type == FieldType::String || left.field->type == FieldType::Memo;
                const bool rightText = right.field->type == FieldType::String
                    || right.field->type == FieldType::Memo;
                // Text and non-text fields are refused instead of being left to the database's own
                // conversion rules.
                if (leftText != rightText)
                    invalid(QStringLiteral("fields '%1' and '%2' cannot be compared")
                                .arg(left.field->name, right.field->name));
            }
            // Equality alone can skip the empty reading. Status <> 'A' must also find rows with an
            // empty Status, and a plain column comparison would give NULL for them.
            if (op == QLatin1String("=")) {
                if (const auto stored = storedEquality(left, right))
                    return *stored;
            }
            // Two statements, not one nested call: C++ leaves the order of argument evaluation
            // open, and the left side's values must be bound first.
            const QString l = operandSql(left, right);
            const QString r = operandSql(right, left);
            return QStringLiteral("(%1 %2 %3)").arg(l, op, r);
        }

        const QList<Token>& m_t;
        int m_i = 0;
        const QList<FieldDef>& m_fields;
        const Backend& m_backend;
        const Dialect& m_dialect;
        const std::function<QString(const FieldDef&)>& m_columnSql;
        QVariantList m_params;
        QStringList m_fieldNames;
        int m_depth = 0;
        int m_comparisons = 0;
    };

} // namespace

SqlCondition FilterExpression::toSql(const QString& text, const QList<FieldDef>& fields,
    const Backend& backend, const Dialect& dialect,
    const std::function<QString(const FieldDef&)>& columnSql)
{
    // A named list, because Parser keeps a reference to it; a temporary passed to the constructor
    // would be gone before parse() runs.
    const QList<Token> tokens = tokenize(text);
    Parser parser(tokens, fields, backend, dialect, columnSql);
    return parser.parse();
}

} // namespace db
