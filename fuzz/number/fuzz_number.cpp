// Numbers typed into formatted boxes and numbers shown by display patterns: ui::parseNumber and
// the one number formatter (text::formatNumber) that screens and reports share.
//
// The input is either typed text (first byte even) or a value and a pattern (first byte odd:
// eight bytes of a double, then the pattern). What must hold: typed text is refused or gives
// a finite number; a formatted finite value never crashes the formatter, and a value shown by
// the money and unit-cost patterns reads back within half of the last decimal shown.
#include "platform/ui/Format.h"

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

void checkTyped(const QString& text)
{
    double v = 0;
    if (ui::parseNumber(text, &v) && !std::isfinite(v))
        fail("typed text gave a number that is not finite", text);
}

void checkShown(double value, const QString& pattern)
{
    const QString shown = ui::formatNumber(value, pattern);
    checkTyped(shown);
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
        const QString text = ui::formatNumber(value, own.pattern);
        double back = 0;
        if (!ui::parseNumber(text, &back))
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
    if (data[0] % 2 == 0) {
        checkTyped(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        return 0;
    }
    if (size < 9)
        return 0;
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    checkShown(
        value, QString::fromUtf8(reinterpret_cast<const char*>(data + 9), qsizetype(size - 9)));
    return 0;
}
