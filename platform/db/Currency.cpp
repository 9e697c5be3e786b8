/*
 * Converts money amounts between doubles, decimal text and a 64-bit count of ten-thousandths. The
 * double conversion and the multiplication share one rounding helper, which saturates at the
 * integer limits. Text is parsed digit by digit in integers, so it never picks up binary rounding
 * error, and text too large is refused rather than saturated.
 */
#include "platform/db/Currency.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

namespace {

    /** Rounds a scaled amount half away from zero. A value within a few units of the last binary
     *  place of a half counts as the half (1.00005 is stored as 1.0000499999.. and is meant as
     *  written); anything further away rounds as it stands. */
    std::int64_t roundScaled(long double scaled)
    {
        const long double magnitude = std::fabs(scaled);
        long double whole = std::floor(magnitude);
        const long double fraction = magnitude - whole;
        // The tolerance grows with the amount because the spacing of doubles does: near 10000.5 it
        // is about 1.4e-10, enough to catch 1.00005 scaled.
        const long double tolerance
            = 64.0L * std::numeric_limits<double>::epsilon() * std::max(1.0L, magnitude);
        if (fraction >= 0.5L - tolerance)
            whole += 1.0L;
        const long double rounded = scaled < 0 ? -whole : whole;
        // Converting an out-of-range floating value to an integer is undefined, so the limits are
        // handled first. The comparison includes equality because max may round up to 2^63 where
        // long double is no wider than double.
        if (rounded >= static_cast<long double>(std::numeric_limits<std::int64_t>::max()))
            return std::numeric_limits<std::int64_t>::max();
        if (rounded <= static_cast<long double>(std::numeric_limits<std::int64_t>::min()))
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(rounded);
    }

} // namespace

Currency Currency::fromDouble(double value)
{
    // NaN and both infinities become zero; they do not saturate.
    if (!std::isfinite(value))
        return Currency();
    return fromUnits(roundScaled(static_cast<long double>(value) * Scale));
}

// On false, *out is left untouched; a null out only checks the text.
bool Currency::fromString(const QString& text, Currency* out)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    std::int64_t whole = 0;
    int wholeDigits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        // Tested before the digit is added, leaving room for a 9, the scaling, the fraction and a
        // round-up, so units and its negation both fit.
        if (whole > (std::numeric_limits<std::int64_t>::max() / Scale - 9) / 10)
            return false; // would not fit
        whole = whole * 10 + (t[i].unicode() - '0');
        ++wholeDigits;
        ++i;
    }
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            const int digit = t[i].unicode() - '0';
            // Only the fifth decimal decides rounding; later ones are read but ignored. "1.00005"
            // gives 10001 units, "1.000049" gives 10000.
            if (fractionDigits < 4)
                fraction = fraction * 10 + digit;
            else if (fractionDigits == 4)
                roundUp = digit >= 5; // half away from zero
            ++fractionDigits;
            ++i;
        }
    }
    // "5." and ".5" pass; a lone sign, empty text or trailing characters do not.
    if (i != t.size() || (wholeDigits == 0 && fractionDigits == 0))
        return false;
    // Pads short fractions: "12.3" has fraction 3, which becomes 3000, giving 123000 units.
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;
    std::int64_t units = whole * Scale + fraction + (roundUp ? 1 : 0);
    if (out)
        *out = fromUnits(negative ? -units : units);
    return true;
}

QString Currency::toString() const
{
    const bool negative = m_units < 0;
    // Work in unsigned so that the smallest value does not overflow on negation.
    const std::uint64_t magnitude
        = negative ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    const std::uint64_t whole = magnitude / Scale;
    const std::uint64_t fraction = magnitude % Scale;
    // The sign is written separately because the whole part may be zero: -5 units gives "-0.0005".
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(fraction, 4, 10, QLatin1Char('0'));
}

Currency Currency::operator*(double factor) const
{
    if (!std::isfinite(factor))
        return Currency();
    // The units are already scaled, so Scale is not applied again: 10000 units times 0.33335 is
    // 3333.5, stored as 3334.
    return fromUnits(roundScaled(static_cast<long double>(m_units) * factor));
}

} // namespace db
