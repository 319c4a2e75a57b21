/*
 * Reads the service's price list: PriceList::fromJson collects CyclePrice entries and an optional
 * exchange rate, and the lookup by name, the display sort and the saving against the monthly cycle
 * all work on those entries without changing them.
 */
#include "pricing_models.h"

#include "checkout_models.h"
#include "json_read.h"

#include <QJsonArray>

#include <algorithm>
#include <climits>
#include <cmath>

CyclePrice CyclePrice::fromJson(const QJsonObject &json)
{
    CyclePrice price;
    price.cycle = JsonRead::text(json.value(QLatin1String("cycle")));
    price.months = int(std::clamp<qint64>(CheckoutRead::integer(json.value(QLatin1String("months"))),
                                          INT_MIN, INT_MAX));
    price.base = CheckoutRead::real(json.value(QLatin1String("base")));
    price.addon = CheckoutRead::real(json.value(QLatin1String("addon")));
    price.family = CheckoutRead::real(json.value(QLatin1String("family")));
    return price;
}

double CyclePrice::priceFor(const QString &package) const
{
    if (package == u"family")
        return family;
    if (package == u"addon")
        return addon;
    return base;
}

std::optional<int> CyclePrice::savingsPercent(const QList<CyclePrice> &all) const
{
    const auto monthly = std::find_if(all.crbegin(), all.crend(),
                                      [](const CyclePrice &price) { return price.months == 1; });
    // Searching from the end picks the last one-month cycle; a cycle of one month or less, or a
    // monthly base of zero or below, gives none, which also rules out dividing by zero.
    if (monthly == all.crend() || months <= 1 || monthly->base <= 0.0)
        return std::nullopt;
    // std::round takes halves away from zero.
    const double percent = std::round((1.0 - (base / months) / monthly->base) * 100.0);
    // The negated test refuses NaN as well as zero and a price above the monthly one.
    if (!(percent > 0.0))
        return std::nullopt;
    return int(percent);
}

ExchangeRateModel ExchangeRateModel::fromJson(const QJsonObject &json)
{
    return ExchangeRateModel{CheckoutRead::real(json.value(QLatin1String("rate")))};
}

PriceList PriceList::fromJson(const QJsonObject &json)
{
    PriceList list;
    // A missing or non-array "cycles" reads as an empty array, and elements that are not objects
    // are skipped.
    for (const QJsonValue &element : json.value(QLatin1String("cycles")).toArray()) {
        if (element.isObject())
            list.cycles.append(CyclePrice::fromJson(element.toObject()));
    }
    const QJsonValue rate = json.value(QLatin1String("exchange_rate"));
    if (rate.isObject())
        list.exchangeRate = ExchangeRateModel::fromJson(rate.toObject());
    return list;
}

std::optional<CyclePrice> PriceList::cycle(const QString &name) const
{
    for (const CyclePrice &price : cycles) {
        if (price.cycle == name)
            return price;
    }
    return std::nullopt;
}

QList<CyclePrice> PriceList::displayOrder() const
{
    QList<CyclePrice> sorted = cycles;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CyclePrice &a, const CyclePrice &b) { return a.months < b.months; });
    return sorted;
}
