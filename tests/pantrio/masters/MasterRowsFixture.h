/*
 * Lets a test write and read table rows directly through db::Table, without going through a
 * screen. Each helper opens its own table object for one job, and none of them refreshes a screen
 * or the lookup module, so a test that needs those to follow must do it itself. The macro at the
 * end has to run first, as the helpers need the database it prepares.
 */
#pragma once

#include "host/HostSchema.h"
#include "platform/db/Table.h"
#include "tests/pantrio/masters/MastersFixture.h"

#include <QList>
#include <QPair>
#include <QTest>
#include <QVariant>

/** MastersFixture with the host's tables too (customers, invoices, cheques, payments), and
 *  plain row helpers for the reference tables the master screens keep. */
struct MasterRowsFixture : MastersFixture {
    bool setUpWithHost()
    {
        if (!setUp())
            return false;
        host::createHostTables(*tdb);
        return true;
    }

    /* Columns left out of values are not set: { "APChequeID", 1 }, { "BankID", 1 } posts a row
       with two fields filled. */
    void addRow(const QString& table, const Values& values)
    {
        db::Table t(*tdb, table);
        t.open();
        t.append();
        for (const auto& v : values)
            t.field(v.first).setValue(v.second);
        t.post();
    }

    /* A missing key fails the test and skips the removal, but QVERIFY leaves only this helper, so
       the calling test runs on. */
    void deleteRow(const QString& table, const QString& keyField, const QVariant& key)
    {
        db::Table t(*tdb, table);
        t.open();
        QVERIFY(t.locate(keyField, key));
        t.remove();
    }

    /** The keys of the table in key order. */
    QList<int> keys(const QString& table, const QString& keyField)
    {
        db::Table t(*tdb, table);
        t.open();
        QList<int> k;
        for (t.first(); !t.eof(); t.next())
            k << t.asInteger(keyField);
        return k;
    }

    void addBank(int id, const QString& name, int currencyID)
    {
        addRow(QStringLiteral("Bank"),
            { { "BankID", id }, { "BankName", name }, { "CurrencyID", currencyID } });
    }
    void addTax(int id, const QString& name, const QString& code, double rate = 7)
    {
        addRow(QStringLiteral("Tax"),
            { { "TaxID", id }, { "TaxName", name }, { "TaxCode", code }, { "Rate", rate },
                { "TaxDescription", name } });
    }
};

/* A macro, because QSKIP and QVERIFY return from the function they stand in, here the caller. */
#define MASTER_ROWS_FIXTURE(f)                                                                     \
    do {                                                                                           \
        (f) = std::make_unique<MasterRowsFixture>();                                               \
        QString why_;                                                                              \
        if (!(f)->tdb.available(&why_))                                                            \
            QSKIP(qPrintable(why_));                                                               \
        QVERIFY((f)->setUpWithHost());                                                             \
    } while (false)
