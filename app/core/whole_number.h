#pragma once

#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// Numbers from outside (JSON, native events, texts) turned into integers without the undefined
// behaviour of an out-of-range cast.
namespace WholeNumber {

// `value` truncated towards zero; beyond Int's range its nearest bound; NaN 0.
template <std::integral Int>
Int saturated(double value)
{
    if (std::isnan(value))
        return 0;
    // Compared as doubles: the bounds of a 64-bit integer round to powers of two, which the
    // casts below must not reach.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// A decimal text, trimmed (sign, digits, fraction, exponent: "42", "-1.5", "1e300") as a number,
// infinite when it overflows; nothing for any other text ("inf", "nan", "0x10", "", "12 km").
inline std::optional<double> parseDecimal(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (ok)
        return number;
    // An exponent beyond double's range: what is left is the direction (underflow reads 0).
    return std::isinf(number) ? std::optional<double>(number) : std::optional<double>(0.0);
}

} // namespace WholeNumber
