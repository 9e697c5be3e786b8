#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>

namespace db {

/** A money amount as a 64-bit count of ten-thousandths (four decimals), like the engine's
 *  currency type. Conversions from double round half away from zero at the fourth decimal. */
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_units = tenThousandths;
        return c;
    }
    static Currency fromDouble(double value);
    /** Parses plain decimal text ("-12.3456", "1,234.50" is refused); false on bad text. */
    static bool fromString(const QString& text, Currency* out);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / double(Scale); }
    /** Plain text with four decimals, for example "-12.3400". */
    QString toString() const;

    constexpr Currency operator+(Currency o) const { return fromUnits(m_units + o.m_units); }
    constexpr Currency operator-(Currency o) const { return fromUnits(m_units - o.m_units); }
    constexpr Currency operator-() const { return fromUnits(-m_units); }
    Currency& operator+=(Currency o)
    {
        m_units += o.m_units;
        return *this;
    }
    Currency& operator-=(Currency o)
    {
        m_units -= o.m_units;
        return *this;
    }
    /** Multiplies by a quantity, rounding the product half away from zero to four decimals. */
    Currency operator*(double factor) const;

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool isZero() const { return m_units == 0; }

private:
    std::int64_t m_units = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Currency)
