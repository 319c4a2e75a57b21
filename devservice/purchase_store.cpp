/*
 * Loads the sale catalogue from a seed file: plans, pricing cycles, the exchange rate, promo codes
 * and banks. It also keeps each account's wallet ledger and payments in purchases.json in the data
 * directory and writes both back on save. Wallet entries form an append-only ledger in which each
 * entry stores the balance after it, so balanceCents reads the newest entry and record builds on
 * it. Payments are added by addPayment and settled once by markPaid, which credits a top-up or
 * applies an order through applyOrder, then saves the account store and this store. Money is held
 * as whole cents or tögrög, converted from the seed's dollar decimals on load.
 */
#include "purchase_store.h"

#include "state_file.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace {

// A missing key or a value that is not a string reads as an empty string.
QString text(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

// Seed prices are dollar decimals, so 4.99 becomes 499 cents; a missing key reads as 0.
qint64 centsOf(const QJsonObject &json, const char *key)
{
    return toCents(json.value(QLatin1String(key)).toDouble());
}

// Reads English text under key and Mongolian text under key + "_mn"; when the latter is absent or
// not a string, the English text stands in for both.
DevText readText(const QJsonObject &json, const char *key)
{
    const QString en = text(json, key);
    const QJsonValue mn = json.value(QLatin1String(key) + QStringLiteral("_mn"));
    return DevText{en, mn.isString() ? mn.toString() : en};
}

// Writes both languages under the same keys readText looks for, so a saved text reads back
// unchanged.
void insertText(QJsonObject &json, const char *key, const DevText &value)
{
    json.insert(QLatin1String(key), value.en);
    json.insert(QLatin1String(key) + QStringLiteral("_mn"), value.mn);
}

DevText topupText(qint64 amountMnt)
{
    // The amount is grouped the English way, so 34500 gives "QPay top-up 34,500₮"; seeded and live
    // top-ups both take this text, so they read alike.
    const QString amount = QLocale(QLocale::English).toString(amountMnt) + QStringLiteral("₮");
    return DevText{QStringLiteral("QPay top-up ") + amount, QStringLiteral("QPay цэнэглэлт ") + amount};
}

DevText bonusUsedText(const DevText &label)
{
    return DevText{QStringLiteral("Bonus used for "), QStringLiteral("Урамшуулал ашигласан: ")} + label;
}

DevText cashbackText(const DevText &label)
{
    return DevText{QStringLiteral("Cashback for "), QStringLiteral("Буцаан олголт: ")} + label;
}

// A seed movement says what it was ({"topup_mnt": 34500}, {"bonus_for": {...}}, {"cashback_for":
// {...}}) and gets the text a live one of its kind gets.
DevText seedDescription(const QJsonObject &json)
{
    // Rebuilds the label from the nested order's package and months, as orderLabel does for a live
    // order.
    const auto label = [](const QJsonValue &order) {
        const QJsonObject object = order.toObject();
        return orderLabel(text(object, "package"), object.value(QLatin1String("months")).toInt());
    };
    // The keys are tried in this order, so an entry carrying several takes the first; one with
    // none keeps its stored description text.
    if (json.contains(QLatin1String("topup_mnt")))
        return topupText(json.value(QLatin1String("topup_mnt")).toInteger());
    if (json.contains(QLatin1String("bonus_for")))
        return bonusUsedText(label(json.value(QLatin1String("bonus_for"))));
    if (json.contains(QLatin1String("cashback_for")))
        return cashbackText(label(json.value(QLatin1String("cashback_for"))));
    return readText(json, "description");
}

// Mirror of readOrder; the two must use the same keys or saved payments lose fields on reload.
QJsonObject orderJson(const DevOrder &order)
{
    QJsonObject json{{QStringLiteral("package"), order.package},
                     {QStringLiteral("cycle"), order.cycle},
                     {QStringLiteral("months"), order.months},
                     {QStringLiteral("free_days"), order.freeDays},
                     {QStringLiteral("bonus_cents"), order.bonusCents},
                     {QStringLiteral("cashback_cents"), order.cashbackCents}};
    insertText(json, "label", order.label);
    return json;
}

// Missing keys read as empty strings or zero, so an order saved without cashback comes back with
// none.
DevOrder readOrder(const QJsonObject &json)
{
    return DevOrder{text(json, "package"),
                    text(json, "cycle"),
                    json.value(QLatin1String("months")).toInt(),
                    json.value(QLatin1String("free_days")).toInt(),
                    json.value(QLatin1String("bonus_cents")).toInteger(),
                    json.value(QLatin1String("cashback_cents")).toInteger(),
                    readText(json, "label")};
}

int devicesOf(const QString &package)
{
    // Plan device allowance: 4 for "family", 2 for any other package; applyOrder adds 2 more while
    // the add-on is held.
    return package == u"family" ? 4 : 2;
}

} // namespace

DevText packageLabel(const QString &package)
{
    // Any package other than "family" or "addon" gets the personal plan's label.
    if (package == u"family")
        return {QStringLiteral("Family plan"), QStringLiteral("Гэр бүлийн багц")};
    if (package == u"addon")
        return {QStringLiteral("Extra device slot"), QStringLiteral("Нэмэлт төхөөрөмжийн эрх")};
    return {QStringLiteral("Personal plan"), QStringLiteral("Хувийн багц")};
}

DevText orderLabel(const QString &package, int months)
{
    // Whole years are named in years, other counts in months: 24 gives "Personal plan · 2 years"
    // and "Хувийн багц · 2 жил", 3 gives "Personal plan · 3 months". An add-on or a month count of
    // zero or less gets the bare package label.
    if (package == u"addon" || months <= 0)
        return packageLabel(package);
    const DevText cycle = months % 12 == 0
        ? DevText{months == 12 ? QStringLiteral("1 year") : QStringLiteral("%1 years").arg(months / 12),
                  QStringLiteral("%1 жил").arg(months / 12)}
        : DevText{months == 1 ? QStringLiteral("1 month") : QStringLiteral("%1 months").arg(months),
                  QStringLiteral("%1 сар").arg(months)};
    return packageLabel(package) + DevText{QStringLiteral(" · "), QStringLiteral(" · ")} + cycle;
}

qint64 toCents(double usd)
{
    // Rounds to the nearest cent instead of truncating, since a product such as 0.29 * 100 can
    // land just below 29 in a double.
    return std::llround(usd * 100.0);
}

double fromCents(qint64 cents)
{
    // Inverse of toCents, used for API output: 499 gives 4.99.
    return double(cents) / 100.0;
}

qint64 DevCycle::priceCents(const QString &package) const
{
    // An unknown package falls back to the base price.
    if (package == u"family")
        return familyCents;
    if (package == u"addon")
        return addonCents;
    return baseCents;
}

QJsonObject DevWalletEntry::toApiJson(DevLang lang) const
{
    // Wallet amounts go out as dollar decimals and the description only in the requested language.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("amount"), fromCents(amountCents)},
                       {QStringLiteral("balance_after"), fromCents(balanceAfterCents)},
                       {QStringLiteral("description"), description.in(lang)},
                       {QStringLiteral("created_at"), timeValue(createdAt)}};
}

QJsonObject DevPayment::toApiJson() const
{
    // Unlike wallet amounts, the payment amount is whole tögrög; raw_payload carries only the
    // invoice id.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("provider"), provider},
                       {QStringLiteral("amount"), amountMnt},
                       {QStringLiteral("paid_at"), timeValue(paidAt)},
                       {QStringLiteral("created_at"), timeValue(createdAt)},
                       {QStringLiteral("raw_payload"), QJsonObject{{QStringLiteral("invoice_id"), invoiceId}}}};
}

bool PurchaseStore::open(const QString &dataDir, const QString &seedPath, QString *error)
{
    // The catalogue always comes from the seed, even when saved state exists.
    const std::optional<QJsonObject> read = readStateFile(seedPath, error);
    if (!read)
        return false;
    const QJsonObject &seed = *read;
    m_plans = seed.value(QLatin1String("plans")).toArray();
    m_exchangeRateJson = seed.value(QLatin1String("exchange_rate")).toObject();
    m_exchangeRate = m_exchangeRateJson.value(QLatin1String("rate")).toDouble();
    for (const QJsonValue &value : seed.value(QLatin1String("cycles")).toArray()) {
        const QJsonObject json = value.toObject();
        m_cycles.append(DevCycle{text(json, "cycle"), json.value(QLatin1String("months")).toInt(),
                                 centsOf(json, "base"), centsOf(json, "family"), centsOf(json, "addon"),
                                 json});
    }
    for (const QJsonValue &value : seed.value(QLatin1String("promo_codes")).toArray()) {
        const QJsonObject json = value.toObject();
        DevPromo promo;
        // Codes are stored upper case so that promo() matches whatever case a user types.
        promo.code = text(json, "code").toUpper();
        promo.type = text(json, "type");
        promo.percent = json.value(QLatin1String("percent")).toDouble();
        promo.fixedCents = centsOf(json, "amount_usd");
        promo.freeDays = json.value(QLatin1String("duration_days")).toInt();
        for (const QJsonValue &package : json.value(QLatin1String("packages")).toArray())
            promo.packages.append(package.toString());
        // An invalid time here means the code never expires.
        promo.expiresAt = readTime(json.value(QLatin1String("expires_at")));
        m_promos.append(promo);
    }
    for (const QJsonValue &value : seed.value(QLatin1String("banks")).toArray()) {
        const QJsonObject json = value.toObject();
        // The colour's first character is skipped and the rest parsed as hex, so "#1A2B3C" gives
        // 0x1A2B3C; unparsable text gives 0.
        m_banks.append(DevBank{readText(json, "name"), text(json, "slug"), text(json, "scheme"),
                               text(json, "initial"),
                               text(json, "colour").mid(1).toUInt(nullptr, 16)});
    }
    // Every price and conversion depends on at least one cycle and a positive rate, so a seed
    // without them fails the open.
    if (m_cycles.isEmpty() || m_exchangeRate <= 0) {
        *error = QStringLiteral("the purchase seed lacks cycles or an exchange rate");
        return false;
    }

    m_statePath = dataDir + QStringLiteral("/purchases.json");
    // Once the state file exists it replaces the seed wallets entirely; seed wallets are read only
    // on the first run.
    if (QFile::exists(m_statePath))
        return loadState(m_statePath, error);
    if (!loadSeedWallets(seed.value(QLatin1String("wallets")).toArray(), error))
        return false;
    // Saving at once writes the seeded ledger, so later opens take the loadState path and the
    // seeded timestamps stay fixed.
    save();
    return true;
}

bool PurchaseStore::loadSeedWallets(const QJsonArray &wallets, QString *error)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue &value : wallets) {
        const QJsonObject seed = value.toObject();
        // Seed wallets are matched to accounts by email, so the account store must already hold
        // the seed accounts; one unknown email fails the whole open.
        const DevAccount *account = m_accounts.accountByEmail(text(seed, "email"));
        if (!account) {
            *error = QStringLiteral("a seed wallet names no seed account: %1").arg(text(seed, "email"));
            return false;
        }
        // The running balance follows the order in which the seed lists entries, not their
        // days_ago values.
        qint64 balance = 0;
        for (const QJsonValue &entry : seed.value(QLatin1String("transactions")).toArray()) {
            const QJsonObject json = entry.toObject();
            const qint64 amount = centsOf(json, "amount");
            balance += amount;
            // days_ago may be fractional: 1.5 places an entry 129600 seconds before the moment of
            // opening.
            m_wallet.push_back(DevWalletEntry{
                newId(), account->id, text(json, "type"), amount, balance, seedDescription(json),
                now.addSecs(-qint64(json.value(QLatin1String("days_ago")).toDouble() * 24 * 3600))});
        }
    }
    return true;
}

bool PurchaseStore::loadState(const QString &path, QString *error)
{
    const std::optional<QJsonObject> read = readStateFile(path, error);
    if (!read)
        return false;
    const QJsonObject &state = *read;
    // Entries are appended in file order, which save writes oldest first, so balanceCents still
    // finds each user's current balance last.
    for (const QJsonValue &value : state.value(QLatin1String("wallet")).toArray()) {
        const QJsonObject json = value.toObject();
        m_wallet.push_back(DevWalletEntry{text(json, "id"), text(json, "user_id"), text(json, "type"),
                                          json.value(QLatin1String("amount_cents")).toInteger(),
                                          json.value(QLatin1String("balance_after_cents")).toInteger(),
                                          readText(json, "description"),
                                          readTime(json.value(QLatin1String("created_at")))});
    }
    for (const QJsonValue &value : state.value(QLatin1String("payments")).toArray()) {
        const QJsonObject json = value.toObject();
        DevPayment payment;
        payment.id = text(json, "id");
        payment.invoiceId = text(json, "invoice_id");
        payment.userId = text(json, "user_id");
        payment.kind = text(json, "kind");
        payment.status = text(json, "status");
        payment.provider = text(json, "provider");
        payment.amountMnt = json.value(QLatin1String("amount_mnt")).toInteger();
        payment.topupCents = json.value(QLatin1String("topup_cents")).toInteger();
        payment.order = readOrder(json.value(QLatin1String("order")).toObject());
        payment.quote = json.value(QLatin1String("quote")).toObject();
        payment.qrText = text(json, "qr_text");
        payment.createdAt = readTime(json.value(QLatin1String("created_at")));
        payment.paidAt = readTime(json.value(QLatin1String("paid_at")));
        m_payments.push_back(payment);
    }
    return true;
}

// Rewrites the whole file from memory on every call; account changes are saved separately through
// the account store.
void PurchaseStore::save()
{
    QJsonArray wallet;
    for (const DevWalletEntry &entry : m_wallet) {
        QJsonObject json{{QStringLiteral("id"), entry.id},
                         {QStringLiteral("user_id"), entry.userId},
                         {QStringLiteral("type"), entry.type},
                         {QStringLiteral("amount_cents"), entry.amountCents},
                         {QStringLiteral("balance_after_cents"), entry.balanceAfterCents},
                         {QStringLiteral("created_at"), timeValue(entry.createdAt)}};
        insertText(json, "description", entry.description);
        wallet.append(json);
    }
    QJsonArray payments;
    for (const DevPayment &payment : m_payments) {
        payments.append(QJsonObject{{QStringLiteral("id"), payment.id},
                                    {QStringLiteral("invoice_id"), payment.invoiceId},
                                    {QStringLiteral("user_id"), payment.userId},
                                    {QStringLiteral("kind"), payment.kind},
                                    {QStringLiteral("status"), payment.status},
                                    {QStringLiteral("provider"), payment.provider},
                                    {QStringLiteral("amount_mnt"), payment.amountMnt},
                                    {QStringLiteral("topup_cents"), payment.topupCents},
                                    {QStringLiteral("order"), orderJson(payment.order)},
                                    {QStringLiteral("quote"), payment.quote},
                                    {QStringLiteral("qr_text"), payment.qrText},
                                    {QStringLiteral("created_at"), timeValue(payment.createdAt)},
                                    {QStringLiteral("paid_at"), timeValue(payment.paidAt)}});
    }
    writeStateFile(m_statePath, QJsonObject{{QStringLiteral("wallet"), wallet},
                                            {QStringLiteral("payments"), payments}});
}

const DevCycle *PurchaseStore::cycle(const QString &name) const
{
    // Linear search by cycle name; null when none matches.
    for (const DevCycle &cycle : m_cycles) {
        if (cycle.cycle == name)
            return &cycle;
    }
    return nullptr;
}

const DevPromo *PurchaseStore::promo(const QString &code) const
{
    // Input is trimmed and upper-cased, so " welcome " matches a code stored as "WELCOME". Expiry
    // and packages are not checked here.
    const QString wanted = code.trimmed().toUpper();
    for (const DevPromo &promo : m_promos) {
        if (promo.code == wanted)
            return &promo;
    }
    return nullptr;
}

qint64 PurchaseStore::balanceCents(const QString &userId) const
{
    // Each entry stores the balance after it, so the user's newest entry holds the current
    // balance; a user with no entries has 0.
    for (auto it = m_wallet.crbegin(); it != m_wallet.crend(); ++it) {
        if (it->userId == userId)
            return it->balanceAfterCents;
    }
    return 0;
}

QList<const DevWalletEntry *> PurchaseStore::transactionsOf(const QString &userId) const
{
    QList<const DevWalletEntry *> entries;
    // Walks from the back to give newest first; pointers into a std::list stay valid while later
    // entries are appended.
    for (auto it = m_wallet.crbegin(); it != m_wallet.crend(); ++it) {
        if (it->userId == userId)
            entries.append(&*it);
    }
    return entries;
}

void PurchaseStore::record(const QString &userId, const QString &type, qint64 amountCents,
                           const DevText &description)
{
    // The new balance builds on the user's latest one, so entries have to be recorded in time
    // order. A negative amount debits the wallet.
    m_wallet.push_back(DevWalletEntry{newId(), userId, type, amountCents,
                                      balanceCents(userId) + amountCents, description,
                                      QDateTime::currentDateTimeUtc()});
}

DevPayment &PurchaseStore::addPayment(DevPayment payment)
{
    // A std::list keeps the returned reference valid while more payments are added, which lets
    // callers hold on to it.
    m_payments.push_back(std::move(payment));
    return m_payments.back();
}

DevPayment *PurchaseStore::payment(const QString &id)
{
    // Linear search by payment id; null when none matches.
    for (DevPayment &payment : m_payments) {
        if (payment.id == id)
            return &payment;
    }
    return nullptr;
}

QList<const DevPayment *> PurchaseStore::paymentsOf(const QString &userId) const
{
    QList<const DevPayment *> payments;
    // Walks from the back so the newest payment comes first.
    for (auto it = m_payments.crbegin(); it != m_payments.crend(); ++it) {
        if (it->userId == userId)
            payments.append(&*it);
    }
    return payments;
}

void PurchaseStore::markPaid(DevPayment &payment, const QString &provider)
{
    // This check makes a repeated confirmation harmless: a second call neither credits again nor
    // extends the plan.
    if (payment.status == u"paid")
        return;
    payment.status = QStringLiteral("paid");
    payment.provider = provider;
    payment.paidAt = QDateTime::currentDateTimeUtc();
    if (payment.kind == u"topup") {
        // A top-up credits its dollar amount, while its text shows the tögrög that were paid.
        record(payment.userId, QStringLiteral("topup"), payment.topupCents, topupText(payment.amountMnt));
    } else if (DevAccount *account = m_accounts.accountById(payment.userId)) {
        applyOrder(*account, payment.order);
        // Plan changes live in the account store, so it is saved before this store saves the
        // ledger.
        m_accounts.save();
    }
    save();
}

void PurchaseStore::applyOrder(DevAccount &account, const DevOrder &order)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The bonus the quote counted on is taken as far as the wallet still holds it.
    const qint64 bonus = qMin(order.bonusCents, qMax<qint64>(0, balanceCents(account.id)));
    if (bonus > 0)
        record(account.id, QStringLiteral("purchase"), -bonus, bonusUsedText(order.label));
    if (order.package == u"addon") {
        // The add-on is granted once; buying it again while it is held adds no slots.
        if (!account.addon) {
            account.addon = true;
            account.vpnDeviceLimit += 2;
        }
    } else {
        // A running plan is extended from its current end, so renewing early loses no days; a
        // lapsed one starts now.
        const bool running = account.planActive(now);
        if (!running)
            account.addon = false; // an add-on ends together with the plan it was added to
        const QDateTime start = running ? account.planExpiresAt : now;
        // Free days from a promo replace the months: freeDays 7 adds seven days whatever months
        // holds.
        account.planExpiresAt = order.freeDays > 0 ? start.addDays(order.freeDays)
                                                   : start.addMonths(order.months);
        // A family plan with the add-on gives 6 devices, a personal plan without it gives 2.
        account.vpnDeviceLimit = devicesOf(order.package) + (account.addon ? 2 : 0);
    }
    // The cashback is recorded after the bonus debit, so its balance_after includes both.
    if (order.cashbackCents > 0)
        record(account.id, QStringLiteral("bonus"), order.cashbackCents, cashbackText(order.label));
}
