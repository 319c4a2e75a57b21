#include "l10n/money.h"

#include <cmath>

QString formatMnt(qint64 amount)
{
    QString digits = QString::number(amount);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits + QStringLiteral("₮");
}

QString formatUsd(double amount)
{
    const QString fixed = QString::number(amount, 'f', 2);
    if (fixed.endsWith(QLatin1String(".00")))
        return QLatin1Char('$') + fixed.chopped(3);
    return QLatin1Char('$') + fixed;
}

namespace {

// An amount no whole number can hold is as unreadable as a text of letters: 0. (Casting it would
// be undefined and in practice gives the most negative integer.)
qint64 roundHalfAwayFromZero(double value)
{
    const double rounded = std::round(value); // halves away from zero
    constexpr double limit = 0x1p63;           // 2^63: the first double past the largest qint64
    if (!std::isfinite(rounded) || rounded >= limit || rounded < -limit)
        return 0;
    return static_cast<qint64>(rounded);
}

} // namespace

qint64 moneyToInt(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return value.toInteger();
        return roundHalfAwayFromZero(number);
    }
    case QJsonValue::String: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double decimal = text.toDouble(&ok);
        return ok ? roundHalfAwayFromZero(decimal) : 0;
    }
    default:
        return 0; // null, undefined, booleans, arrays and objects
    }
}
