#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

// The names every payment page gives to billing cycles, packages and orders, in the language of
// the moment they are made.
class PlanLabels
{
    Q_DECLARE_TR_FUNCTIONS(PlanLabels)

public:
    // "1 month", "3 months", "1 year"; any other cycle name as it is.
    static QString cycle(const QString &cycle);
    // "Family plan", "Extra device slot"; every other package is the personal one.
    static QString package(const QString &package);
    // The package label, and " · " with the cycle label when there is a cycle.
    static QString order(const QString &package, const QString &cycle);
    // Devices a package allows at once: 4 for the family package, 2 for every other.
    static int devicesOf(const QString &package);
    // A catalogue entry's line under its name: its interval and, when capped, its data limit.
    static QString planSubtitle(const QString &interval, std::optional<qint64> dataCapGb);
};
