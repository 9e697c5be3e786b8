#pragma once

#include "platform/db/Dataset.h"

#include <QStringList>

namespace db {

class Database;

/** A named parameter of a query: ":Name" in the SQL text. */
class Param {
public:
    const QString& name() const { return m_name; }
    const QVariant& value() const { return m_value; }
    void setAsInteger(int v) { m_value = v; }
    void setAsString(const QString& v) { m_value = v; }
    void setAsCurrency(Currency v) { m_value = v.toDouble(); }
    void setAsFloat(double v) { m_value = v; }
    void setAsDate(const QDate& v) { m_value = v; }
    void setAsBoolean(bool v) { m_value = v; }
    void setValue(const QVariant& v) { m_value = v; }
    void clear() { m_value = QVariant(); }

private:
    friend class Query;
    QString m_name;
    QVariant m_value;
};

/** SQL held as lines (reports replace a line by index), named parameters, a navigable
 *  read-only result, and statements that change rows. The SQL is portable (CASE, COALESCE,
 *  CAST, UPDATE ... FROM); the few backend differences come from database().dialect(). */
class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(Database& db, QObject* parent = nullptr);
    ~Query() override;

    Database& database() const { return m_db; }

    QStringList& sql() { return m_sql; } // change only while closed
    void setSql(const QStringList& lines);
    void setSql(const QString& text);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    Param& param(
        const QString& name); // EngineError(GeneralError) when the SQL has no such parameter
    QList<Param*> params();
    void prepare();

    /** A filter expression over the result's columns (the same language as Table's); applies
     *  while filtered() is true. A bad filter raises EngineError(InvalidFilter) and changes
     *  nothing. Changing either while open runs the query again. */
    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool filtered);
    bool filtered() const;

    /** Runs a statement that changes rows; EngineError mapped from the backend. */
    void execSQL();
    int rowsAffected() const { return m_rowsAffected; }

protected:
    QList<FieldDef> doDescribe() override;
    void doOpen() override;
    void doClose() override;
    int doRowCount() override;
    QVariantList doReadRow(int n) override;
    QVariantList doStore(
        bool inserting, const QVariantList& values, const QVariantList& original) override;
    void doDelete(const QVariantList& original) override;
    int doPositionOf(const QVariantList& row) override;
    void doInvalidate() override;
    bool doCanModify() const override { return false; }

private:
    struct Private;
    Database& m_db;
    QStringList m_sql;
    int m_rowsAffected = 0;
    std::unique_ptr<Private> d;
};

} // namespace db
