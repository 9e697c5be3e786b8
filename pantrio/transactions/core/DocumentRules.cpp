#include "pantrio/transactions/core/DocumentRules.h"

#include "pantrio/shell/UtilsInv.h"
#include "platform/base/Errors.h"
#include "platform/base/FieldError.h"
#include "platform/db/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace pantrio::DocumentRules {

namespace {
    QString tr(const char* text) { return QCoreApplication::translate("DocumentRules", text); }
} // namespace

Taken takeNumbers(
    db::Database& db, const Numbering& numbering, const std::function<void(const Taken&)>& write)
{
    if (numbering.ensureRow)
        numbering.ensureRow(db);
    db::Table control(db, numbering.table);
    control.setExclusive(true);
    control.open();
    Taken taken;
    {
        db::Transaction transaction(db);
        control.refresh();
        control.first();
        if (control.isEmpty() && numbering.firstRow) {
            control.append();
            numbering.firstRow(db, control);
        } else {
            control.edit(); // appends the row when there is none
        }
        const int id = control.asInteger(numbering.idField);
        control.field(numbering.idField).setAsInteger(id + 1);
        int number = 0;
        if (!numbering.numberField.isEmpty()) {
            number = control.asInteger(numbering.numberField);
            if (number < FirstDocumentNo || number > LastDocumentNo)
                number = numbering.restartNumber;
            control.field(numbering.numberField).setAsInteger(number + 1);
        }
        try {
            control.post();
        } catch (...) {
            control.cancel();
            throw;
        }
        Taken numbers;
        numbers.id = id;
        if (!numbering.numberField.isEmpty())
            numbers.number = QString::number(number);
        if (write)
            write(numbers);
        transaction.commit();
        // Handed out only once the counters are stored, so a failed attempt takes nothing.
        taken = numbers;
    }
    control.flushBuffers();
    control.close();
    return taken;
}

FiscalSettings companySettings(db::Database& db)
{
    db::Table company(db, QStringLiteral("Company"));
    company.setReadOnly(true);
    company.open();
    company.first();
    const FiscalSettings settings = FiscalSettings::fromCompany(company);
    company.close();
    return settings;
}

void startDocument(db::Dataset& header, const QString& dateField, const FiscalSettings& settings,
    const QDate& today)
{
    header.field(dateField).setAsDate(today);
    header.field(QStringLiteral("Posted")).setAsBoolean(false);
    SetDefaultFiscalPeriod(settings, header, today);
}

void checkPeriod(const FiscalSettings& settings, db::Dataset& header, const PeriodAsk& ask)
{
    try {
        CheckDocumentFiscalPeriod(settings, header, ask);
    } catch (const base::FieldError& e) {
        // Every refusal of the period puts the user in the period box, the year's too.
        throw base::FieldError(e.message(), &header, QStringLiteral("GLPeriod"));
    }
}

void requireFields(db::Dataset& row, const QList<RequiredField>& fields)
{
    for (const RequiredField& f : fields) {
        const db::Field& field = row.field(f.field);
        if (field.isNull() || (field.type() == db::FieldType::String && field.asString().isEmpty()))
            throw base::FieldError(tr("Field '%1' must have a value").arg(f.label), &row, f.field);
    }
}

QString lineFieldRequired(const QString& label)
{
    return tr("Field '%1' must have a value...\rMake changes or press Esc to undo").arg(label);
}

namespace {
    QString limitText(double limit)
    {
        return QLocale().toString(static_cast<qlonglong>(limit));
    }
} // namespace

void checkQuantityRange(const QString& label, double quantity)
{
    if (std::fabs(quantity) > Limits::Quantity)
        throw base::UserError(tr("Field '%1' must be between -%2 and %2...\rMake changes or press "
                                 "Esc to undo")
                                  .arg(label, limitText(Limits::Quantity)));
}

void checkUnitCostRange(const QString& label, double unitCost)
{
    if (std::fabs(unitCost) > Limits::UnitCost)
        throw base::UserError(tr("Field '%1' must be between -%2 and %2...\rMake changes or press "
                                 "Esc to undo")
                                  .arg(label, limitText(Limits::UnitCost)));
}

void checkAmountRange(double quantity, double unitCost)
{
    if (std::fabs(quantity * unitCost) > Limits::Amount)
        throw base::UserError(tr("The line's quantity times its unit cost must be between -%1 and "
                                 "%1...\rMake changes or press Esc to undo")
                                  .arg(limitText(Limits::Amount)));
}

void keepLineRanges(db::Dataset& lines, const LineFigure& quantity, const LineFigure& unitCost,
    std::function<bool()> takenAsStored)
{
    const auto other = [&lines](const QString& name) {
        const db::Field* field = name.isEmpty() ? nullptr : lines.findField(name);
        return field && !field->isNull() ? field->asFloat() : 0.0;
    };
    const auto numberOf = [](const QVariant& value) {
        return value.canConvert<db::Currency>() ? value.value<db::Currency>().toDouble()
                                                : value.toDouble();
    };
    if (!quantity.field.isEmpty())
        lines.field(quantity.field)
            .onValidate.add([=](db::Field&, const QVariant& value) {
                if (value.isNull() || (takenAsStored && takenAsStored()))
                    return;
                checkQuantityRange(quantity.title, numberOf(value));
                checkAmountRange(numberOf(value), other(unitCost.field));
            });
    if (!unitCost.field.isEmpty())
        lines.field(unitCost.field)
            .onValidate.add([=](db::Field&, const QVariant& value) {
                if (value.isNull() || (takenAsStored && takenAsStored()))
                    return;
                checkUnitCostRange(unitCost.title, numberOf(value));
                checkAmountRange(other(quantity.field), numberOf(value));
            });
}

ItemMessages itemMessages()
{
    return {
        tr("Item not found...\rPress Esc or enter a different item no"),
        tr("Item has been suspended"),
        tr("Item not found...\rMake changes or press Esc to undo"),
    };
}

int itemByNumber(db::Table& items, const QString& number)
{
    if (number.isEmpty())
        return 0;
    const QVariant id
        = items.lookup({ QStringLiteral("ItemNo") }, { number }, QStringLiteral("ItemID"));
    return id.isNull() ? 0 : id.toInt();
}

bool itemExists(db::Table& items, const QVariant& itemID)
{
    if (itemID.isNull())
        return false;
    return !items.lookup({ QStringLiteral("ItemID") }, { itemID }, QStringLiteral("ItemID"))
                .isNull();
}

void checkItemChoice(db::Table& items, int itemID, ItemChoice choice, const ItemMessages& messages)
{
    if (itemID == 0)
        return;
    const QVariant suspended
        = items.lookup({ QStringLiteral("ItemID") }, { itemID }, QStringLiteral("Suspended"));
    const bool exists = itemExists(items, itemID);
    if (choice == ItemChoice::ByNumber) {
        if (!exists)
            throw base::UserError(messages.notFound);
        if (suspended.toBool())
            throw base::UserError(messages.suspended);
        return;
    }
    if (exists && suspended.toBool()) {
        const QString no
            = items.lookup({ QStringLiteral("ItemID") }, { itemID }, QStringLiteral("ItemNo"))
                  .toString();
        const QString description = items
                                        .lookup({ QStringLiteral("ItemID") }, { itemID },
                                            QStringLiteral("ItemDescription"))
                                        .toString();
        throw base::UserError(
            tr("Item '%1' has been suspended").arg(no + QStringLiteral(": ") + description));
    }
}

bool locationExists(db::Table& locations, const QVariant& warehouseID)
{
    if (warehouseID.isNull())
        return false;
    return !locations
                .lookup({ QStringLiteral("WarehouseID") }, { warehouseID },
                    QStringLiteral("WarehouseID"))
                .isNull();
}

void checkLineItem(db::Dataset& line, db::Table& items, const ItemMessages& messages)
{
    const QString itemField = QStringLiteral("ItemID");
    if (line.isNull(itemField))
        throw base::FieldError(lineFieldRequired(tr("Item no.")), &line, itemField);
    if (!itemExists(items, line.field(itemField).value()))
        throw base::FieldError(messages.lineItemNotFound, &line, itemField);
}

void refuseNoLines(const db::Dataset& lines, const QString& message)
{
    throw base::FieldError(message, &lines, QString());
}

QString periodText(const QVariant& period, const QVariant& year)
{
    if (period.isNull() && year.isNull())
        return QString();
    return QStringLiteral("%1/%2").arg(period.toInt()).arg(year.toInt());
}

QString postedText(bool posted) { return posted ? tr("Yes") : tr("No"); }

} // namespace pantrio::DocumentRules
