/*
 * Prices an order and judges promo codes for the purchase endpoints. priceOrder first checks the
 * package and billing cycle. It then takes a list price from the cycle, or from the shortest cycle
 * per started month for a device slot bought without one. It applies a promo through checkPromo,
 * then the wallet bonus, and derives the total, cashback and MNT amount in integer cents. A
 * refusal comes back as a ready DevResponse in the variant instead of a quote, and the fromJson
 * and toJson members map the request, verdict and quote to the API's JSON.
 */
#include "purchase_quote.h"

#include "state_file.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int cashbackPercent = 5;

DevResponse refused(int status, const DevText &message, const QString &code)
{
    return DevResponse::error(status, message, code);
}

// Whole days from now to the end of a running plan, a started day counting as one.
int daysLeft(const DevAccount &account, const QDateTime &now)
{
    // Adding 86399 before dividing rounds the seconds up: 1 s left gives 1 day, 86400 s gives 1,
    // 86401 s gives 2.
    return int((now.secsTo(account.planExpiresAt) + 86399) / 86400);
}

// The monthly cycle where there is one; the store never opens without cycles.
const DevCycle &shortestCycle(const PurchaseStore &store)
{
    // The entry with the fewest months wins; among equal ones min_element keeps the first.
    return *std::min_element(store.cycles().cbegin(), store.cycles().cend(),
                             [](const DevCycle &a, const DevCycle &b) { return a.months < b.months; });
}

} // namespace

DevOrderRequest DevOrderRequest::fromJson(const QJsonObject &body)
{
    // Missing or non-string fields become empty strings and a missing use_bonus is false; only the
    // promo code is trimmed.
    return DevOrderRequest{body.value(QLatin1String("package")).toString(),
                           body.value(QLatin1String("cycle")).toString(),
                           body.value(QLatin1String("promo_code")).toString().trimmed(),
                           body.value(QLatin1String("use_bonus")).toBool()};
}

QJsonObject DevPromoVerdict::toJson(DevLang lang) const
{
    const QJsonValue none(QJsonValue::Null);
    // value appears only for percent promos and duration_days only for free ones, null otherwise;
    // reason is null whenever the verdict is valid.
    QJsonObject json{{QStringLiteral("valid"), valid()},
                     {QStringLiteral("type"), type},
                     {QStringLiteral("value"), promo && promo->type == u"percent" ? QJsonValue(promo->percent) : none},
                     {QStringLiteral("duration_days"),
                      promo && promo->type == u"free" ? QJsonValue(promo->freeDays) : none},
                     {QStringLiteral("reason"), valid() ? none : QJsonValue(reason.in(lang))}};
    // Only fixed promos carry amount_usd; for the others the key is absent rather than null.
    if (promo && promo->type == u"fixed")
        json.insert(QStringLiteral("amount_usd"), fromCents(promo->fixedCents));
    return json;
}

QJsonObject DevQuote::toJson() const
{
    return QJsonObject{
        {QStringLiteral("package"), order.package},
        {QStringLiteral("cycle"), order.cycle.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(order.cycle)},
        {QStringLiteral("currency"), QStringLiteral("USD")},
        {QStringLiteral("list_price_usd"), fromCents(listCents)},
        {QStringLiteral("promo_discount_usd"), fromCents(discountCents)},
        {QStringLiteral("bonus_redeemed_usd"), fromCents(order.bonusCents)},
        {QStringLiteral("total_usd"), fromCents(totalCents)},
        {QStringLiteral("mnt_amount"), double(mntAmount)},
        {QStringLiteral("exchange_rate"), exchangeRate},
        {QStringLiteral("cashback_usd"), fromCents(order.cashbackCents)},
        {QStringLiteral("addon_days"), addonDays},
        {QStringLiteral("expires_at"), expiresAt.isValid() ? QJsonValue(isoText(expiresAt)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("free_promo"), freePromo},
        {QStringLiteral("promo_code"), promoCode.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(promoCode)},
    };
}

DevPromoVerdict checkPromo(const PurchaseStore &store, const QString &code, const QString &package,
                           const QDateTime &now)
{
    // Checks run as not found, expired, add-on, then package restriction, and the first failure is
    // the answer; type is filled on every refusal except not found.
    const DevPromo *promo = store.promo(code);
    if (!promo)
        return DevPromoVerdict{nullptr, QString(), DevText{QStringLiteral("This promo code was not found."), QStringLiteral("Ийм промо код олдсонгүй.")}};
    // An invalid expiry means the code never expires; one expiring exactly now already counts as
    // expired.
    if (promo->expiresAt.isValid() && promo->expiresAt <= now)
        return DevPromoVerdict{nullptr, promo->type, DevText{QStringLiteral("This promo code has expired."), QStringLiteral("Энэ промо кодын хугацаа дууссан байна.")}};
    if (package == u"addon")
        return DevPromoVerdict{nullptr, promo->type,
                               DevText{QStringLiteral("Promo codes do not apply to an extra device slot."), QStringLiteral("Нэмэлт төхөөрөмжийн эрхэд промо код хэрэглэхгүй.")}};
    // An empty package skips this check and an empty package list allows any package; the refusal
    // names every allowed package, joined with and.
    if (!package.isEmpty() && !promo->packages.isEmpty() && !promo->packages.contains(package)) {
        QStringList en;
        QStringList mn;
        for (const QString &allowed : promo->packages) {
            en.append(packageLabel(allowed).en.toLower());
            mn.append(packageLabel(allowed).mn.toLower());
        }
        return DevPromoVerdict{
            nullptr, promo->type,
            DevText{QStringLiteral("%1 is for the %2 only.").arg(promo->code, en.join(QStringLiteral(" and "))),
                    QStringLiteral("%1 кодыг зөвхөн %2 авахад ашиглана.")
                        .arg(promo->code, mn.join(QStringLiteral(" эсвэл ")))}};
    }
    return DevPromoVerdict{promo, promo->type, {}};
}

std::variant<DevQuote, DevResponse> priceOrder(const PurchaseStore &store, const DevAccount &account,
                                               const DevOrderRequest &request, const QDateTime &now)
{
    const QString &package = request.package;
    if (package != u"personal" && package != u"family" && package != u"addon")
        return refused(422, DevText{QStringLiteral("Unknown package."), QStringLiteral("Ийм багц байхгүй.")}, QStringLiteral("INVALID_PACKAGE"));
    const DevCycle *cycle = nullptr;
    if (!request.cycle.isEmpty()) {
        cycle = store.cycle(request.cycle);
        if (!cycle)
            return refused(422, DevText{QStringLiteral("Unknown billing cycle."), QStringLiteral("Ийм төлбөрийн хугацаа байхгүй.")}, QStringLiteral("INVALID_CYCLE"));
    } else if (package != u"addon") {
        return refused(422, DevText{QStringLiteral("Choose a billing cycle."), QStringLiteral("Төлбөрийн хугацаагаа сонгоно уу.")}, QStringLiteral("INVALID_CYCLE"));
    }
    // Decided once: it gates the add-on and picks the base the new expiry counts from.
    const bool running = account.planActive(now);

    DevQuote quote;
    quote.order.package = package;
    quote.order.cycle = request.cycle;
    quote.exchangeRate = store.exchangeRate();
    if (package == u"addon") {
        if (!running)
            return refused(409, DevText{QStringLiteral("An extra device slot needs an active plan."), QStringLiteral("Нэмэлт төхөөрөмжийн эрх авахад идэвхтэй багц хэрэгтэй.")},
                           QStringLiteral("NO_ACTIVE_PLAN"));
        if (account.addon)
            return refused(409, DevText{QStringLiteral("The extra device slot is already active."), QStringLiteral("Нэмэлт төхөөрөмжийн эрх аль хэдийн идэвхтэй байна.")},
                           QStringLiteral("ADDON_ACTIVE"));
        // The slot ends with the plan: without a cycle it is priced per started month left.
        quote.addonDays = daysLeft(account, now);
        // Without a cycle the slot costs the shortest cycle's add-on price per started 30 days: 45
        // days left gives (45+29)/30 = 2 months, and 0 days still charges one through qMax.
        quote.listCents = cycle ? cycle->addonCents
                                : shortestCycle(store).addonCents * qMax(1, (quote.addonDays + 29) / 30);
        quote.expiresAt = account.planExpiresAt;
        quote.order.label = packageLabel(package);
    } else {
        quote.order.months = cycle->months;
        quote.listCents = cycle->priceCents(package);
        // A running plan is extended from its current expiry; otherwise the term starts now.
        quote.expiresAt = (running ? account.planExpiresAt : now).addMonths(cycle->months);
        quote.order.label = orderLabel(package, cycle->months);
    }

    if (!request.promoCode.isEmpty()) {
        const DevPromoVerdict verdict = checkPromo(store, request.promoCode, package, now);
        if (!verdict.valid())
            return refused(422, verdict.reason, QStringLiteral("INVALID_PROMO"));
        const DevPromo &promo = *verdict.promo;
        quote.promoCode = promo.code;
        if (promo.type == u"free") {
            quote.freePromo = true;
            quote.discountCents = quote.listCents;
            quote.order.freeDays = promo.freeDays;
            // A free promo zeroes the price and replaces the cycle's expiry with freeDays counted
            // from the same base.
            quote.expiresAt = (running ? account.planExpiresAt : now).addDays(promo.freeDays);
        } else if (promo.type == u"percent") {
            // Rounded to the nearest cent: 15 % of 999 is 149.85, giving 150.
            quote.discountCents = std::llround(double(quote.listCents) * promo.percent / 100.0);
        } else {
            // Capped at the list price, so a fixed discount never pushes the amount due below
            // zero.
            quote.discountCents = qMin(promo.fixedCents, quote.listCents);
        }
    }

    const qint64 due = quote.listCents - quote.discountCents;
    // Skipped for free promos, and clamped between 0 and what is still due, so the bonus never
    // covers more than the price after the promo.
    if (request.useBonus && !quote.freePromo)
        quote.order.bonusCents = qBound<qint64>(0, store.balanceCents(account.id), due);
    quote.totalCents = due - quote.order.bonusCents;
    // 5 % of what is actually paid after promo and bonus: 1990 cents gives 99.5, which llround
    // turns into 100.
    quote.order.cashbackCents = std::llround(double(quote.totalCents) * cashbackPercent / 100.0);
    // The USD total times the store's exchange rate, rounded to a whole MNT amount.
    quote.mntAmount = std::llround(fromCents(quote.totalCents) * quote.exchangeRate);
    return quote;
}
