#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One entry of the service's plan catalogue.
struct PlanModel
{
    QString id;
    QString name;
    qint64 price = 0;                 // tögrög
    QString interval = QStringLiteral("month");
    std::optional<qint64> dataCapGb;  // none: no data cap
    bool isActive = false;

    static PlanModel fromJson(const QJsonObject &json);
    bool operator==(const PlanModel &) const = default;
};
