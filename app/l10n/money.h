#pragma once

#include <QJsonValue>
#include <QString>

// Whole tögrög with a comma between groups of three and "₮" right after: 1500000 -> "1,500,000₮".
QString formatMnt(qint64 amount);

// "$" and two decimals, or none when they would be ".00": 10 -> "$10", 9.5 -> "$9.50".
QString formatUsd(double amount);

// Any JSON value as a whole amount: numbers round half away from zero, numeric texts are parsed
// after trimming, everything else is 0, and so is an amount beyond the range of qint64.
qint64 moneyToInt(const QJsonValue &value);
