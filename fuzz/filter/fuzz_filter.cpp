// Fuzzes the filter parser. Each input is set as the filter of a small SQLite table (in a
// temporary folder) under a range, so that the cursor's own conditions come on top of the
// filter's. An input the parser refuses must be refused with the ordinary invalid-filter
// error and change nothing; one it accepts must read, both ways, without any error: a filter
// that passes setFilter and fails when rows are read (SQLite's "parser stack overflow", an
// expression tree too large) is a fault, as is any crash.
#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

db::TableDef itemDef()
{
    using db::FieldType;
    using db::IndexOption;
    return db::TableDef(QStringLiteral("Item"),
        {
            { QStringLiteral("ItemID"), FieldType::Integer, 0 },
            { QStringLiteral("ItemNo"), FieldType::String, 20 },
            { QStringLiteral("ItemTypeID"), FieldType::Integer, 0 },
            { QStringLiteral("Suspended"), FieldType::Boolean, 0 },
            { QStringLiteral("UnitPrice"), FieldType::Currency, 0 },
            { QStringLiteral("Weight"), FieldType::Float, 0 },
            { QStringLiteral("Added"), FieldType::Date, 0 },
            { QStringLiteral("Notes"), FieldType::Memo, 0 },
        },
        {
            { QStringLiteral("<Primary>"), { QStringLiteral("ItemID") },
                IndexOption::Primary | IndexOption::Unique },
            { QStringLiteral("TYPENO"), { QStringLiteral("ItemTypeID"), QStringLiteral("ItemNo") },
                IndexOption::CaseInsensitive },
        });
}

/** One database and one open cursor for the whole run. */
struct Fixture {
    int argc = 1;
    char name[8] = "fuzzer";
    char* argv[2] = { name, nullptr };
    QCoreApplication app { argc, argv };
    QTemporaryDir dir;
    db::Session session;
    db::Database database { session, QStringLiteral("Brovane") };
    std::unique_ptr<db::Table> table;

    Fixture()
    {
        database.setFolder(dir.path());
        itemDef().create(database);
        table = std::make_unique<db::Table>(database, QStringLiteral("Item"));
        table->open();
        const QVariantList rows[] = {
            { 1, QStringLiteral("A"), 4, true, 1.5, 0.25, QDate(2024, 1, 1), QStringLiteral("n") },
            { 2, QStringLiteral("b"), 4, false, 2.0, QVariant(), QDate(2024, 6, 1), QVariant() },
            { 3, QStringLiteral("O'Brien"), 5, QVariant(), QVariant(), -1.0, QVariant(),
                QStringLiteral("a\nb") },
            { 4, QVariant(), 5, true, 0.0, 3.0, QDate(2023, 12, 31), QString() },
            { 5, QStringLiteral("e"), QVariant(), false, 10.25, 0.0, QVariant(), QVariant() },
        };
        for (const QVariantList& row : rows) {
            table->append();
            for (int i = 0; i < row.size(); ++i)
                table->fields()[i]->setValue(row[i]);
            table->post();
        }
        table->setIndexName(QStringLiteral("TYPENO"));
        table->setRange({ 4 }, { 5 });
        table->setFiltered(true);
    }
};

[[noreturn]] void fault(const char* what, const QString& filter, const QString& message)
{
    std::fprintf(stderr, "%s\nfilter: %s\nerror: %s\n", what, filter.toUtf8().constData(),
        message.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture f;
    db::Table& t = *f.table;
    const QString filter = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString before = t.filter();
    try {
        t.setFilter(filter);
    } catch (const db::EngineError& e) {
        if (e.code() != db::InvalidFilter)
            fault(
                "setFilter failed with another error than an invalid filter", filter, e.message());
        if (t.filter() != before)
            fault("a refused filter changed the cursor's filter", filter, e.message());
        return 0;
    }
    try {
        int forward = 0;
        for (t.first(); !t.eof(); t.next())
            ++forward;
        int backward = 0;
        for (t.last(); !t.bof(); t.prior())
            ++backward;
        if (forward != backward || forward != t.recordCount())
            fault("the rows read forward, backward and counted differ", filter,
                QStringLiteral("%1 %2 %3").arg(forward).arg(backward).arg(t.recordCount()));
        if (forward > 0
            && !t.locate(QStringLiteral("ItemID"), t[QStringLiteral("ItemID")].asInteger()))
            fault("a row read could not be found again", filter, QString());
    } catch (const db::EngineError& e) {
        fault("an accepted filter failed when the rows were read", filter, e.message());
    }
    return 0;
}
