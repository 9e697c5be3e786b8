// Numbers typed into formatted boxes and numbers shown by display patterns: the one number
// reader (text::parseNumber) and the one number formatter (text::formatNumber) that screens
// and reports share, in the locales whose separators differ most.
//
// The first byte chooses: even, typed text; odd, a value and a pattern (eight bytes of a
// double, then the pattern); its bits above the lowest choose the locale. What must hold:
// typed text is refused or gives a finite number, and in an English locale text with a comma
// after the point, or two points, is refused; a formatted finite value never crashes the
// formatter, and a value shown by the money and unit-cost patterns reads back within half of
// the last decimal shown.
#include "platform/ui/Format.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "numbers: %s for '%s'\n", what, qPrintable(text));
    std::abort();
}

const QLocale& localeOf(std::uint8_t choice)
{
    static const QLocale locales[] = { QLocale::c(), QLocale(QStringLiteral("de_DE")),
        QLocale(QStringLiteral("fr_FR")), QLocale(QStringLiteral("en_IN")),
        QLocale(QStringLiteral("de_CH")), QLocale(QStringLiteral("es_ES")) };
    return locales[(choice / 2) % (sizeof locales / sizeof locales[0])];
}

void checkTyped(const QString& text, const QLocale& locale)
{
    double v = 0;
    const bool read = text::parseNumber(text, &v, locale);
    if (read && !std::isfinite(v))
        fail("typed text gave a number that is not finite", text);
    if (read && locale.decimalPoint() == QLatin1String(".")) {
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point >= 0 && text.indexOf(QLatin1Char('.'), point + 1) >= 0)
            fail("two decimal points read as a number", text);
        if (point >= 0 && text.indexOf(locale.groupSeparator(), point) >= 0)
            fail("a group separator after the decimal point read as a number", text);
    }
}

void checkShown(double value, const QString& pattern, const QLocale& locale)
{
    const QString shown = text::formatNumber(value, pattern, locale);
    checkTyped(shown, locale);
    if (!std::isfinite(value))
        return;
    // The screens' own patterns read back what they show, up to the decimals they show.
    const struct {
        const QString& pattern;
        double halfStep;
    } ownPatterns[] = { { ui::Formats::Money, 0.0005 }, { ui::Formats::UnitCost, 0.000005 },
        { ui::Formats::MoneyEdit, 0.0005 } };
    for (const auto& own : ownPatterns) {
        if (std::fabs(value) >= 1e12)
            break; // beyond 15 significant digits the decimals are not kept
        const QString text = text::formatNumber(value, own.pattern, locale);
        double back = 0;
        if (!text::parseNumber(text, &back, locale))
            fail("a shown number does not read back", text);
        // Half of the last decimal shown, after the value was first taken to 15 significant
        // digits (so 2.675 shows 2.68): the two roundings add up.
        const double digitStep
            = value == 0 ? 0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 14);
        const double allowed = (own.halfStep + digitStep) * (1 + 1e-9);
        if (std::fabs(back - value) > allowed + std::fabs(value) * 1e-15)
            fail("a shown number reads back as another", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 256)
        return 0;
    const QLocale& locale = localeOf(data[0]);
    if (data[0] % 2 == 0) {
        checkTyped(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)),
            locale);
        return 0;
    }
    if (size < 9)
        return 0;
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    checkShown(value,
        QString::fromUtf8(reinterpret_cast<const char*>(data + 9), qsizetype(size - 9)), locale);
    return 0;
}
