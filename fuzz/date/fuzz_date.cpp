// Date entry: the text typed into a document's date box, read by Date2000 under one of the
// short date formats users have. The first byte picks the format, the rest is the text.
//
// What must hold: the text is a date or the refusal "'<text>' is not a valid date"; a date
// never falls in 1900-1949 (those years move up a century); and a date from 1950 to 2050,
// typed again with a four-digit year, reads as itself.
#include "pantrio/shell/UtilsInv.h"
#include "platform/ui/Errors.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const pantrio::ShortDateSettings Formats[] = {
    { QStringLiteral("M/d/yy"), QLatin1Char('/') },
    { QStringLiteral("dd/MM/yyyy"), QLatin1Char('/') },
    { QStringLiteral("yyyy-MM-dd"), QLatin1Char('-') },
    { QStringLiteral("d.M.yy"), QLatin1Char('.') },
};

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "date entry: %s for '%s'\n", what, qPrintable(text));
    std::abort();
}

QString typedAgain(const pantrio::ShortDateSettings& s, const QDate& d)
{
    const QChar sep = s.separator;
    const QString y = QString::number(d.year());
    const QString m = QString::number(d.month());
    const QString day = QString::number(d.day());
    const QChar first = s.format.at(0).toUpper();
    if (first == QLatin1Char('D'))
        return day + sep + m + sep + y;
    if (first == QLatin1Char('Y'))
        return y + sep + m + sep + day;
    return m + sep + day + sep + y;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 64)
        return 0;
    const pantrio::ShortDateSettings& settings = Formats[data[0] % std::size(Formats)];
    pantrio::SetDate2000Settings(settings);
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QDate date;
    try {
        date = pantrio::Date2000(text);
    } catch (const ui::UserError& e) {
        if (e.message() != QStringLiteral("'%1' is not a valid date").arg(text))
            fail("refused with another message", text);
        return 0;
    }
    if (!date.isValid())
        fail("an invalid date came back", text);
    if (date.year() >= 1900 && date.year() <= 1949)
        fail("a year of 1900-1949 came back", text);
    if (date.year() >= 1950 && date.year() <= 2050) {
        const QString again = typedAgain(settings, date);
        QDate reread;
        try {
            reread = pantrio::Date2000(again);
        } catch (const ui::UserError&) {
            fail("a date typed again with its four-digit year was refused", again);
        }
        if (reread != date)
            fail("a date typed again with its four-digit year read otherwise", again);
    }
    return 0;
}
