/*
 * Maps raw billing codes from the service to translated labels; order and planSubtitle build their
 * text by joining these pieces with " · ".
 */
#include "cubit/plans/plan_labels.h"

QString PlanLabels::cycle(const QString &cycle)
{
    if (cycle == u"monthly")
        return tr("1 month");
    if (cycle == u"quarterly")
        return tr("3 months");
    if (cycle == u"yearly")
        return tr("1 year");
    return cycle;
}

QString PlanLabels::package(const QString &package)
{
    if (package == u"family")
        return tr("Family plan");
    if (package == u"addon")
        return tr("Extra device slot");
    return tr("Personal plan");
}

QString PlanLabels::order(const QString &package, const QString &cycle)
{
    if (cycle.isEmpty())
        return PlanLabels::package(package);
    // For example ("family", "yearly") gives "Family plan · 1 year"; an empty cycle gives just
    // "Family plan".
    return PlanLabels::package(package) + QStringLiteral(" · ") + PlanLabels::cycle(cycle);
}

int PlanLabels::devicesOf(const QString &package)
{
    return package == u"family" ? 4 : 2;
}

QString PlanLabels::planSubtitle(const QString &interval, std::optional<qint64> dataCapGb)
{
    QString subtitle = interval;
    // Only "year" and "month" are translated; another interval such as "week" is shown raw, and a
    // cap of 50 adds " · 50 GB".
    if (interval == u"year")
        subtitle = tr("Yearly");
    else if (interval == u"month")
        subtitle = tr("Monthly");
    if (dataCapGb)
        subtitle += QStringLiteral(" · ") + tr("%1 GB").arg(*dataCapGb);
    return subtitle;
}
