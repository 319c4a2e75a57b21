// The purchase side's readers, models and derived values: tables of service answers, the way
// the service may send them (numbers as text, members missing or null, dates that do not parse,
// cycles the client does not know).

#include "api_service.h"
#include "checkout_models.h"
#include "json_read.h"
#include "cubit/checkout/checkout_state.h"
#include "cubit/plans/plan_labels.h"
#include "l10n/app_localizations.h"
#include "plan_model.h"
#include "pricing_models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Parses the text as a JSON document and returns its object; text that fails to parse, or whose
// top level is not an object, yields an empty QJsonObject, which the readers then treat as having
// every member missing.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A member of a one-member object, or nothing when the text is empty: the way readers meet values.
QJsonValue valueOf(const char *memberJson)
{
    // Empty text gives Undefined, the same value QJsonObject::value returns for an absent key, so
    // the "missing" rows exercise exactly what a reader meets when the service leaves a member
    // out.
    if (!*memberJson)
        return QJsonValue(QJsonValue::Undefined);
    // The member text is wrapped as {"v":...} so that a bare scalar such as 12, "twelve" or null
    // can go through a document and come back as the QJsonValue the readers receive.
    return object((QByteArray(R"({"v":)") + memberJson + "}").constData()).value("v"_L1);
}

// Builds an instant in UTC; hour and minute default to zero, so utc(2025, 3, 1) is midnight UTC on
// that day.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

} // namespace

// Lets QCOMPARE on CyclePrice lists print each element on failure, for example "yearly (12
// months): base 60, family 96, addon 20", instead of an opaque value.
char *toString(const CyclePrice &price)
{
    return QTest::toString(u"%1 (%2 months): base %3, family %4, addon %5"_s.arg(price.cycle)
                               .arg(price.months).arg(price.base).arg(price.family).arg(price.addon));
}

// Data-driven QtTest case: each foo_data slot builds named rows of input and expected output, and
// the matching foo slot runs once per row, fetching the columns by name with QFETCH and QTEST.
class TestCheckoutModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The integer reader accepts JSON numbers, truncating any fraction toward zero, and text
    // holding a whole number with surrounding blanks; every other value, including fractional
    // text, booleans, null, absent members and numbers outside qint64, reads as 0.
    void integerReader_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole number") << QByteArray("12") << qint64(12);
        QTest::newRow("fraction truncates") << QByteArray("12.7") << qint64(12);
        QTest::newRow("negative fraction truncates toward zero") << QByteArray("-3.9") << qint64(-3);
        QTest::newRow("number as text") << QByteArray(R"("12")") << qint64(12);
        QTest::newRow("text with blanks") << QByteArray(R"(" 7 ")") << qint64(7);
        // Unlike the JSON number 12.7, which truncates to 12, the text "12.5" is not read as an
        // integer at all and gives 0.
        QTest::newRow("fraction as text is no integer") << QByteArray(R"("12.5")") << qint64(0);
        QTest::newRow("word") << QByteArray(R"("twelve")") << qint64(0);
        QTest::newRow("boolean") << QByteArray("true") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("missing") << QByteArray() << qint64(0);
        // 1e300 is a valid JSON number but lies far outside qint64, so the expected result is 0
        // rather than a clamped maximum.
        QTest::newRow("beyond any integer") << QByteArray("1e300") << qint64(0);
    }
    void integerReader()
    {
        QFETCH(QByteArray, value);
        QTEST(CheckoutRead::integer(valueOf(value.constData())), "expected");
    }

    // The real reader takes JSON numbers and trimmed numeric text; text naming a non-finite value,
    // objects, null and absent members all give 0.0, so a bad amount never becomes NaN or infinity
    // downstream.
    void realReader_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QByteArray("6.5") << 6.5;
        QTest::newRow("number as text") << QByteArray(R"("15.00")") << 15.0;
        QTest::newRow("text with blanks") << QByteArray(R"(" 3.40 ")") << 3.4;
        QTest::newRow("word") << QByteArray(R"("six")") << 0.0;
        QTest::newRow("not a number is no amount") << QByteArray(R"("nan")") << 0.0;
        QTest::newRow("infinity is no amount") << QByteArray(R"("inf")") << 0.0;
        QTest::newRow("object") << QByteArray(R"({"amount": 3})") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("missing") << QByteArray() << 0.0;
    }
    void realReader()
    {
        QFETCH(QByteArray, value);
        QTEST(CheckoutRead::real(valueOf(value.constData())), "expected");
    }

    // The date reader returns an optional: an ISO date-time with Z, an offset, a fractional second
    // or a blank in place of T is accepted, and anything else, including a JSON number of
    // date-like digits, gives none.
    void dateReader_data()
    {
        QTest::addColumn<QByteArray>("value");
        // An invalid QDateTime in this column means the reader is expected to return none.
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        QTest::newRow("UTC") << QByteArray(R"("2025-03-01T10:00:00Z")") << utc(2025, 3, 1, 10);
        // 18:30:00.250 at +08:00 is 10:30:00.250 UTC, which is the expected instant.
        QTest::newRow("offset, fraction") << QByteArray(R"("2025-03-01T18:30:00.250+08:00")")
                                          << utc(2025, 3, 1, 10, 30).addMSecs(250);
        QTest::newRow("blank for T") << QByteArray(R"("2025-03-01 10:00:00Z")") << utc(2025, 3, 1, 10);
        // Text without a zone is taken as local wall-clock time, so the expected value is 10:00
        // local rather than 10:00 UTC.
        QTest::newRow("no zone is local") << QByteArray(R"("2025-03-01T10:00:00")")
                                          << QDateTime(QDate(2025, 3, 1), QTime(10, 0));
        QTest::newRow("month 13") << QByteArray(R"("2025-13-01T00:00:00Z")") << QDateTime();
        QTest::newRow("word") << QByteArray(R"("soon")") << QDateTime();
        QTest::newRow("number") << QByteArray("20250301") << QDateTime();
        QTest::newRow("null") << QByteArray("null") << QDateTime();
        QTest::newRow("missing") << QByteArray() << QDateTime();
    }
    void dateReader()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> read = JsonRead::dateTime(valueOf(value.constData()));
        // A value must be read exactly when the row expects a valid date.
        QCOMPARE(read.has_value(), expected.isValid());
        if (read) {
            // QDateTime equality compares points in time, so a UTC expectation matches a result
            // held in local time.
            QCOMPARE(*read, expected);
            // Whatever zone the text carried, the reader hands back local time.
            QCOMPARE(read->timeSpec(), Qt::LocalTime);
        }
    }

    // A negative rate means no exchange rate is expected. CyclePrice values are written
    // positionally as cycle, months, base, addon, family: the first row's JSON base 6, family 10,
    // addon 2 becomes {"monthly", 1, 6, 2, 10}.
    void priceList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<CyclePrice>>("cycles");
        QTest::addColumn<double>("rate"); // negative: no rate
        // The extra members base_reference, date and source are not checked; only the cycles and
        // the rate matter here.
        QTest::newRow("the service's list")
            << QByteArray(R"({"currency":"USD","cycles":[
                   {"cycle":"monthly","months":1,"base":6,"family":10,"addon":2,"base_reference":6},
                   {"cycle":"yearly","months":12,"base":60.0,"family":96,"addon":20}],
                   "exchange_rate":{"rate":3450.5,"date":"2025-01-15","source":"bank"}})")
            << QList<CyclePrice>{{"monthly"_L1, 1, 6, 2, 10}, {"yearly"_L1, 12, 60, 20, 96}} << 3450.5;
        // " 96 " is trimmed to 96, while the addon "x" is no number and falls back to 0.
        QTest::newRow("numbers as text")
            << QByteArray(R"({"cycles":[{"cycle":"yearly","months":"12","base":"60.00","family":" 96 ","addon":"x"}],
                   "exchange_rate":{"rate":"3450"}})")
            << QList<CyclePrice>{{"yearly"_L1, 12, 60, 0, 96}} << 3450.0;
        // months goes through the integer rules: the text "12.5" gives 0 and the number 12.7
        // truncates to 12.
        QTest::newRow("months as a fraction, as text and as number")
            << QByteArray(R"({"cycles":[{"cycle":"a","months":"12.5"},{"cycle":"b","months":12.7}]})")
            << QList<CyclePrice>{{"a"_L1, 0, 0, 0, 0}, {"b"_L1, 12, 0, 0, 0}} << -1.0;
        // A missing cycle name reads as a null QString and a null months as 0; a null
        // exchange_rate gives no rate at all.
        QTest::newRow("members missing or null")
            << QByteArray(R"({"cycles":[{"months":null}],"exchange_rate":null})")
            << QList<CyclePrice>{{QString(), 0, 0, 0, 0}} << -1.0;
        // Only object elements become cycles; 7, "monthly" and null are dropped, and months 0.25
        // truncates to 0.
        QTest::newRow("elements that are not objects are skipped")
            << QByteArray(R"({"cycles":[7,"monthly",null,{"cycle":"weekly","months":0.25}]})")
            << QList<CyclePrice>{{"weekly"_L1, 0, 0, 0, 0}} << -1.0;
        // An empty exchange_rate object still counts as a rate, read as 0, unlike the null or
        // numeric exchange_rate of other rows, which gives none.
        QTest::newRow("cycles missing") << QByteArray(R"({"exchange_rate":{}})") << QList<CyclePrice>{} << 0.0;
        // cycles must be an array; an object in its place yields no cycles.
        QTest::newRow("cycles an object") << QByteArray(R"({"cycles":{"cycle":"monthly"}})") << QList<CyclePrice>{}
                                          << -1.0;
        QTest::newRow("rate not an object") << QByteArray(R"({"exchange_rate":3450})") << QList<CyclePrice>{} << -1.0;
    }
    void priceList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<CyclePrice>, cycles);
        QFETCH(double, rate);
        const PriceList list = PriceList::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(list.cycles, cycles);
        QCOMPARE(list.exchangeRate.has_value(), rate >= 0);
        if (list.exchangeRate)
            QCOMPARE(list.exchangeRate->rate, rate);
    }

    // cycle() returns the first entry with the given name, or nothing. displayOrder() is expected
    // to put the one-month cycle first and then keep the three twelve-month entries in their list
    // order, duplicates included.
    void cycleLookupAndOrder()
    {
        const PriceList list = PriceList::fromJson(object(R"({"cycles":[
            {"cycle":"yearly","months":12,"base":60},{"cycle":"monthly","months":1,"base":6},
            {"cycle":"promo-year","months":12,"base":50},{"cycle":"yearly","months":12,"base":1}]})"));
        QCOMPARE(list.cycle("yearly"_L1)->base, 60.0); // the first of the name
        QVERIFY(!list.cycle("weekly"_L1));
        QStringList order;
        for (const CyclePrice &price : list.displayOrder())
            order.append(price.cycle + u'/' + QString::number(price.base));
        QCOMPARE(order, QStringList({"monthly/6"_L1, "yearly/60"_L1, "promo-year/50"_L1, "yearly/1"_L1}));
    }

    // The saving is the percentage below the one-month cycle's base price scaled to the same
    // months, rounded. Quarterly: 6 × 3 = 18 against 15 saves 3/18 ≈ 16.7%, so 17; yearly: 72
    // against 60 gives the same 17. A -1 in the column means no saving.
    void savings_data()
    {
        QTest::addColumn<QList<CyclePrice>>("cycles");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<int>("expected"); // -1: none
        const QList<CyclePrice> usual{{"monthly"_L1, 1, 6, 2, 10}, {"quarterly"_L1, 3, 15, 5.4, 27},
                                      {"yearly"_L1, 12, 60, 20, 96}};
        // The one-month cycle itself is expected to show no saving.
        QTest::newRow("monthly itself") << usual << "monthly" << -1;
        QTest::newRow("quarterly") << usual << "quarterly" << 17;
        QTest::newRow("yearly") << usual << "yearly" << 17;
        // A zero monthly base leaves nothing to compare against, so no saving.
        QTest::newRow("monthly base 0")
            << QList<CyclePrice>{{"monthly"_L1, 1, 0, 0, 0}, {"yearly"_L1, 12, 60, 0, 0}} << "yearly" << -1;
        // 6 × 3 = 18 is below 19, a negative saving, which is expected to be reported as none.
        QTest::newRow("dearer than monthly")
            << QList<CyclePrice>{{"monthly"_L1, 1, 6, 0, 0}, {"quarterly"_L1, 3, 19, 0, 0}} << "quarterly" << -1;
        // The reference is found by months equal to one, not by name, and neither entry here has
        // one month.
        QTest::newRow("no monthly cycle")
            << QList<CyclePrice>{{"quarterly"_L1, 3, 15, 0, 0}, {"yearly"_L1, 12, 60, 0, 0}} << "yearly" << -1;
        // A cycle of zero months cannot be scaled and gives none.
        QTest::newRow("months 0") << QList<CyclePrice>{{"monthly"_L1, 1, 6, 0, 0}, {"odd"_L1, 0, 1, 0, 0}} << "odd" << -1;
        // With two one-month entries the later one, base 10, is the reference: 10 × 12 = 120
        // against 60 saves 50%.
        QTest::newRow("the last one-month cycle counts")
            << QList<CyclePrice>{{"monthly"_L1, 1, 6, 0, 0}, {"yearly"_L1, 12, 60, 0, 0}, {"month-b"_L1, 1, 10, 0, 0}}
            << "yearly" << 50;
        // The reference for two months is 20; 17.5 saves 2.5/20 = 12.5%, which rounds up to 13.
        QTest::newRow("a half rounds away from zero")
            << QList<CyclePrice>{{"monthly"_L1, 1, 10, 0, 0}, {"two"_L1, 2, 17.5, 0, 0}} << "two" << 13;
        // Only the base (personal) prices are compared; family 100 against 10 would give a very
        // different figure, yet the expected saving is the 17 from bases 6 and 60.
        QTest::newRow("from the personal price, whatever the package")
            << QList<CyclePrice>{{"monthly"_L1, 1, 6, 1, 100}, {"yearly"_L1, 12, 60, 50, 10}} << "yearly" << 17;
    }
    void savings()
    {
        QFETCH(QList<CyclePrice>, cycles);
        QFETCH(QString, cycle);
        QFETCH(int, expected);
        // The list is built directly with no exchange rate; savingsPercent takes the whole cycle
        // list so it can find the reference cycle.
        const PriceList list{cycles, std::nullopt};
        // The lookup is dereferenced without a check, so every row must name a cycle present in
        // its own list.
        const std::optional<int> saving = list.cycle(cycle)->savingsPercent(cycles);
        // value_or(-1) maps "no saving" onto the column's -1.
        QCOMPARE(saving.value_or(-1), expected);
    }

    // priceFor picks the family or addon price for those package names and the base price for
    // "personal" and for any other name.
    void packagePrice_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<double>("expected");
        QTest::newRow("personal") << "personal" << 60.0;
        QTest::newRow("family") << "family" << 96.0;
        QTest::newRow("addon") << "addon" << 20.0;
        QTest::newRow("anything else is personal") << "business" << 60.0;
    }
    void packagePrice()
    {
        QFETCH(QString, package);
        // With the positional order this cycle has base 60, addon 20 and family 96.
        QTEST(CyclePrice({"yearly"_L1, 12, 60, 20, 96}).priceFor(package), "expected");
    }

    // A -1 data cap means none. The rows expect an id sent as a number to become text, a missing
    // or null interval to default to "month", and is_active to be true only for the boolean true.
    void planModel_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<qint64>("dataCap"); // -1: none
        QTest::addColumn<bool>("active");
        QTest::newRow("full entry")
            << QByteArray(R"({"id":"p1","name":"Personal","price":20700,"interval":"year","data_limit_gb":50,
                   "is_active":true,"currency":"MNT","type":"subscription","bonus_amount":0})")
            << "p1" << qint64(20700) << "year" << qint64(50) << true;
        // The price " 12.5 " is expected to become 13, so price is read as trimmed real text and
        // rounded, whereas the integer reader would give 0 for fractional text; "true" as text and
        // 1 leave the plan inactive.
        QTest::newRow("numbers as text, id as number")
            << QByteArray(R"({"id":7,"price":" 12.5 ","data_limit_gb":"50","is_active":"true"})")
            << "7" << qint64(13) << "month" << qint64(50) << false;
        QTest::newRow("nulls") << QByteArray(R"({"id":null,"price":null,"interval":null,"data_limit_gb":null})")
                               << QString() << qint64(0) << "month" << qint64(-1) << false;
        // Text with a thousands separator is no number, so the price falls back to 0.
        QTest::newRow("separators are not a number") << QByteArray(R"({"price":"19,900","is_active":1})")
                                                     << QString() << qint64(0) << "month" << qint64(-1) << false;
        QTest::newRow("empty") << QByteArray("{}") << QString() << qint64(0) << "month" << qint64(-1) << false;
    }
    void planModel()
    {
        QFETCH(QByteArray, json);
        const PlanModel plan = PlanModel::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(plan.id, "id");
        QTEST(plan.price, "price");
        QTEST(plan.interval, "interval");
        QTEST(plan.dataCapGb.value_or(-1), "dataCap");
        QTEST(plan.isActive, "active");
    }

    // CheckoutQuote values follow the JSON members' order: package, cycle, list price, promo
    // discount, bonus redeemed, total, MNT amount, exchange rate, cashback, addon days, expiry,
    // free promo.
    void quote_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<CheckoutQuote>("expected");
        QTest::newRow("the service's quote")
            << QByteArray(R"({"package":"personal","cycle":"yearly","list_price_usd":60,"promo_discount_usd":12,
                   "bonus_redeemed_usd":2.5,"total_usd":45.5,"mnt_amount":156975,"exchange_rate":3450,
                   "cashback_usd":2.28,"addon_days":0,"expires_at":"2026-03-01T00:00:00Z","free_promo":false,
                   "currency":"USD"})")
            << CheckoutQuote{"personal"_L1, "yearly"_L1, 60, 12, 2.5, 45.5, 156975, 3450, 2.28, 0,
                             utc(2026, 3, 1).toLocalTime(), false};
        // Numeric text is accepted for amounts and addon days, but "true" as text does not set
        // free_promo, and a missing cycle stays a null QString.
        QTest::newRow("numbers as text")
            << QByteArray(R"({"package":"family","list_price_usd":"96","total_usd":"96.00","mnt_amount":"331200",
                   "addon_days":"30","free_promo":"true"})")
            << CheckoutQuote{"family"_L1, QString(), 96, 0, 0, 96, 331200, 0, 0, 30, std::nullopt, false};
        // A date without a time or zone is expected to read as local midnight of that day.
        QTest::newRow("free by promo")
            << QByteArray(R"({"package":"personal","cycle":"monthly","list_price_usd":6,"promo_discount_usd":6,
                   "total_usd":0,"free_promo":true,"expires_at":"2025-04-01"})")
            << CheckoutQuote{"personal"_L1, "monthly"_L1, 6, 6, 0, 0, 0, 0, 0, 0,
                             QDateTime(QDate(2025, 4, 1), QTime(0, 0)), true};
        // addon_days "12.5" is fractional text and reads as 0, and the unparsable expiry gives
        // none, so the whole quote equals the default.
        QTest::newRow("nulls and a bad date")
            << QByteArray(R"({"package":null,"cycle":null,"total_usd":null,"addon_days":"12.5","expires_at":"tomorrow"})")
            << CheckoutQuote{};
        QTest::newRow("empty object is the empty quote") << QByteArray("{}") << CheckoutQuote{};
    }
    void quote()
    {
        QFETCH(QByteArray, json);
        QFETCH(CheckoutQuote, expected);
        const CheckoutQuote quote = CheckoutQuote::fromJson(QJsonDocument::fromJson(json).object());
        // The fields are compared one by one first because QVERIFY on == reports only true or
        // false; these QCOMPAREs show which value differs.
        QCOMPARE(quote.package, expected.package);
        QCOMPARE(quote.cycle, expected.cycle);
        QCOMPARE(quote.expiresAt, expected.expiresAt);
        QVERIFY(quote == expected);
    }

    // PromoValidation values are positional: valid, type, value, duration in days, reason. A null
    // value reads as none, numeric text is accepted for value and duration.
    void promo_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<PromoValidation>("expected");
        QTest::newRow("percent code") << QByteArray(R"({"valid":true,"type":"percent","value":20})")
                                      << PromoValidation{true, "percent"_L1, 20.0, std::nullopt, QString()};
        QTest::newRow("free code, days as text")
            << QByteArray(R"({"valid":true,"type":"free","value":null,"duration_days":"30"})")
            << PromoValidation{true, "free"_L1, std::nullopt, 30, QString()};
        QTest::newRow("refused with a reason")
            << QByteArray(R"({"valid":false,"type":"percent","value":"12.5","reason":"This promo code has expired."})")
            << PromoValidation{false, "percent"_L1, 12.5, std::nullopt, "This promo code has expired."_L1};
        // valid is set only by the boolean true; the text "true" leaves the whole result at its
        // default.
        QTest::newRow("valid only as the boolean true") << QByteArray(R"({"valid":"true","reason":null})")
                                                        << PromoValidation{};
        QTest::newRow("empty") << QByteArray("{}") << PromoValidation{};
    }
    void promo()
    {
        QFETCH(QByteArray, json);
        QFETCH(PromoValidation, expected);
        const PromoValidation promo = PromoValidation::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(promo.value, expected.value);
        QCOMPARE(promo.durationDays, expected.durationDays);
        QVERIFY(promo == expected);
        // In these rows isFree() follows the type alone, regardless of whether the code was
        // accepted.
        QCOMPARE(promo.isFree(), expected.type == u"free");
    }

    // A bank's logo is fetched only over https: never a plain-text, local or relative address.
    void bankLogoSource_data()
    {
        // The logo column holds a raw JSON value so the missing row can pass a null value through
        // the reader.
        QTest::addColumn<QJsonValue>("logo");
        QTest::addColumn<QUrl>("loaded");
        QTest::newRow("https") << QJsonValue(u"https://qpay.example/khan.png"_s) << QUrl(u"https://qpay.example/khan.png"_s);
        QTest::newRow("http") << QJsonValue(u"http://qpay.example/khan.png"_s) << QUrl();
        QTest::newRow("local file") << QJsonValue(u"file:///etc/passwd"_s) << QUrl();
        QTest::newRow("own resource") << QJsonValue(u"qrc:/qt/qml/Tovra/logo.png"_s) << QUrl();
        QTest::newRow("no scheme") << QJsonValue(u"//qpay.example/khan.png"_s) << QUrl();
        // The scheme is https but the host is empty, which is expected to be refused too.
        QTest::newRow("no host") << QJsonValue(u"https:///khan.png"_s) << QUrl();
        QTest::newRow("missing") << QJsonValue() << QUrl();
    }
    void bankLogoSource()
    {
        QFETCH(QJsonValue, logo);
        // The bank is read from an object holding just a name and the logo under test.
        const BankLink bank = BankLink::fromJson(QJsonObject{{u"name"_s, u"Khan"_s}, {u"logo"_s, logo}});
        QTEST(bank.logoSource(), "loaded");
    }

    // The invoice is expected to take its amount from the nested quote's mnt_amount, since the
    // answer carries no amount of its own.
    void checkoutResult_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<CheckoutResult>("expected");
        CheckoutResult invoice;
        invoice.quote.package = "personal"_L1;
        invoice.quote.totalUsd = 60;
        invoice.quote.mntAmount = 207000;
        invoice.status = "pending"_L1;
        // QpayInvoice values are positional: payment id, QR text, QR image, bank links, amount,
        // mock flag; BankLink is name, logo, link, so a null logo becomes none and a missing link
        // an empty string.
        invoice.invoice = {"pay-1"_L1, "000201"_L1, "iVBORw0KGgo="_L1,
                           {BankLink{"Khan Bank"_L1, "banks/khan.png"_L1, "khanbank:q"_L1},
                            BankLink{"Golomt"_L1, std::nullopt, QString()}},
                           207000, true};
        QTest::newRow("QPay invoice, its amount from the quote")
            << QByteArray(R"({"payment_id":"pay-1","invoice_id":"inv-1","status":"pending",
                   "quote":{"package":"personal","total_usd":60,"mnt_amount":207000},"qr_text":"000201","qr_image":"iVBORw0KGgo=",
                   "links":[{"name":"Khan Bank","logo":"banks/khan.png","link":"khanbank:q"},
                            "not a bank",{"name":"Golomt","logo":null}],"mock":true})")
            << invoice;
        // Only the payment id (a number turned into text) and the status survive: a quote that is
        // not an object, links that are not an array, a null qr_text and mock given as text all
        // fall back to defaults.
        CheckoutResult paid;
        paid.invoice.paymentId = "42"_L1;
        paid.status = "paid"_L1;
        QTest::newRow("paid at once, no quote object, id as number")
            << QByteArray(R"({"payment_id":42,"status":"paid","quote":"free","qr_text":null,"links":{},"mock":"true"})")
            << paid;
        QTest::newRow("empty") << QByteArray("{}") << CheckoutResult{};
    }
    void checkoutResult()
    {
        QFETCH(QByteArray, json);
        QFETCH(CheckoutResult, expected);
        const CheckoutResult result = CheckoutResult::fromJson(QJsonDocument::fromJson(json).object());
        // Field comparisons come first so a failing row shows which value differs before the
        // whole-value check.
        QCOMPARE(result.invoice.paymentId, expected.invoice.paymentId);
        QCOMPARE(result.invoice.qrText, expected.invoice.qrText);
        QCOMPARE(result.invoice.links, expected.invoice.links);
        QCOMPARE(result.invoice.amountMnt, expected.invoice.amountMnt);
        QVERIFY(result == expected);
        // isPaid() holds exactly when the status is "paid".
        QCOMPARE(result.isPaid(), expected.status == u"paid");
    }

    // Unlike the date reader, which converts to local time, the payment's paidAt keeps the offset
    // it was sent with; 18:00 at +08:00 is 10:00 UTC and an offset of 28800 seconds.
    void payment_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QDateTime>("paidAt"); // invalid: none
        QTest::addColumn<int>("paidOffset");   // seconds east of UTC the date keeps
        QTest::newRow("paid, zone kept")
            << QByteArray(R"({"id":"p","status":"paid","provider":"qpay","amount":"20700","raw_payload":{},
                   "paid_at":"2025-03-01T18:00:00+08:00","created_at":"2025-03-01T09:55:00Z"})")
            << "paid" << utc(2025, 3, 1, 10) << 8 * 3600;
        QTest::newRow("pending") << QByteArray(R"({"id":"p","status":"pending","paid_at":null})") << "pending"
                                 << QDateTime() << 0;
        QTest::newRow("bad date") << QByteArray(R"({"status":"paid","paid_at":"yesterday"})") << "paid" << QDateTime()
                                  << 0;
    }
    void payment()
    {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, paidAt);
        const PaymentModel payment = PaymentModel::fromJson(QJsonDocument::fromJson(json).object());
        QTEST(payment.status, "status");
        QCOMPARE(payment.isPaid(), payment.status == u"paid");
        QCOMPARE(payment.paidAt.has_value(), paidAt.isValid());
        if (payment.paidAt) {
            // Equality compares the instant only, so the kept offset is checked separately on the
            // next line.
            QCOMPARE(*payment.paidAt, paidAt);
            QTEST(payment.paidAt->offsetFromUtc(), "paidOffset");
        }
    }

    // The top-up reader takes amount from the answer itself; " 12.5 " is expected to round to 13,
    // links that are not an array give none, and absent QR members stay none.
    void topupInvoice_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QpayInvoice>("expected");
        QTest::newRow("invoice")
            << QByteArray(R"({"payment_id":"t1","invoice_id":"i","qr_text":"0002","qr_image":"data:image/png;base64,AA==",
                   "links":[{"name":"XacBank"}],"amount":10000,"mock":true})")
            << QpayInvoice{"t1"_L1, "0002"_L1, "data:image/png;base64,AA=="_L1, {BankLink{"XacBank"_L1, {}, {}}},
                            10000, true};
        QTest::newRow("amount as text with a fraction")
            << QByteArray(R"({"payment_id":"t2","amount":" 12.5 ","links":"none"})")
            << QpayInvoice{"t2"_L1, std::nullopt, std::nullopt, {}, 13, false};
        QTest::newRow("empty") << QByteArray("{}") << QpayInvoice{};
    }
    void topupInvoice()
    {
        QFETCH(QByteArray, json);
        QFETCH(QpayInvoice, expected);
        const QpayInvoice invoice = QpayInvoice::fromTopupJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(invoice.amountMnt, expected.amountMnt);
        QVERIFY(invoice == expected);
    }

    // The promo column uses "-" for no code at all, so a null QString row tests a code that is
    // present but empty. The body is compared byte for byte with the expected text.
    void orderBody_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("promo"); // "-": none
        QTest::addColumn<bool>("useBonus");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("everything") << "yearly" << "WELCOME20" << true
                                    << QByteArray(R"({"package":"personal","cycle":"yearly","promo_code":"WELCOME20","use_bonus":true})");
        // An empty cycle is left out of the body, while package and use_bonus are always written.
        QTest::newRow("no cycle") << QString() << "-" << false
                                  << QByteArray(R"({"package":"personal","use_bonus":false})");
        // An empty promo code is left out just as an absent one is.
        QTest::newRow("empty promo code") << "monthly" << QString() << false
                                          << QByteArray(R"({"package":"personal","cycle":"monthly","use_bonus":false})");
    }
    void orderBody()
    {
        QFETCH(QString, cycle);
        QFETCH(QString, promo);
        QFETCH(bool, useBonus);
        const std::optional<QString> code = promo == u"-" ? std::nullopt : std::optional(promo);
        QTEST(ApiService::orderBody(cycle, "personal"_L1, code, useBonus).toJson(), "expected");
    }

    // Expected labels for known cycles in both languages; an unknown cycle is shown as sent, no
    // cycle drops the separator and suffix, any other package name, even empty, is labelled
    // personal, and only family allows 4 devices.
    void labels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("cycleLabel");
        QTest::addColumn<QString>("orderLabel");
        QTest::addColumn<int>("devices");
        QTest::newRow("en personal monthly") << "en" << "personal" << "monthly" << "1 month" << "Personal plan · 1 month" << 2;
        QTest::newRow("mn personal monthly") << "mn" << "personal" << "monthly" << "1 сар" << "Хувийн багц · 1 сар" << 2;
        QTest::newRow("en family quarterly") << "en" << "family" << "quarterly" << "3 months" << "Family plan · 3 months" << 4;
        QTest::newRow("mn family quarterly") << "mn" << "family" << "quarterly" << "3 сар" << "Гэр бүлийн багц · 3 сар" << 4;
        QTest::newRow("en addon yearly") << "en" << "addon" << "yearly" << "1 year" << "Extra device slot · 1 year" << 2;
        QTest::newRow("mn addon yearly") << "mn" << "addon" << "yearly" << "1 жил" << "Нэмэлт төхөөрөмжийн эрх · 1 жил" << 2;
        QTest::newRow("en unknown cycle as sent") << "en" << "personal" << "weekly" << "weekly" << "Personal plan · weekly" << 2;
        QTest::newRow("mn unknown cycle as sent") << "mn" << "personal" << "weekly" << "weekly" << "Хувийн багц · weekly" << 2;
        QTest::newRow("en no cycle") << "en" << "family" << QString() << QString() << "Family plan" << 4;
        QTest::newRow("mn no cycle") << "mn" << "addon" << QString() << QString() << "Нэмэлт төхөөрөмжийн эрх" << 2;
        QTest::newRow("en other package is personal") << "en" << "business" << "yearly" << "1 year" << "Personal plan · 1 year" << 2;
        QTest::newRow("mn other package is personal") << "mn" << "" << "yearly" << "1 жил" << "Хувийн багц · 1 жил" << 2;
    }
    void labels()
    {
        QFETCH(QString, language);
        QFETCH(QString, package);
        QFETCH(QString, cycle);
        // Any language other than "mn" selects AppLocale::en.
        S::setLocale(language == u"mn" ? AppLocale::mn : AppLocale::en);
        QTEST(PlanLabels::cycle(cycle), "cycleLabel");
        QTEST(PlanLabels::order(package, cycle), "orderLabel");
        QTEST(PlanLabels::devicesOf(package), "devices");
    }

    // Known intervals are translated, others shown as sent; a data cap, when present, is appended
    // after " · " with the locale's unit, and -1 in the column means no cap.
    void planSubtitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<qint64>("dataCap"); // -1: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("en year") << "en" << "year" << qint64(-1) << "Yearly";
        QTest::newRow("mn year") << "mn" << "year" << qint64(-1) << "Жил бүр";
        QTest::newRow("en month with cap") << "en" << "month" << qint64(50) << "Monthly · 50 GB";
        QTest::newRow("mn month with cap") << "mn" << "month" << qint64(50) << "Сар бүр · 50 ГБ";
        QTest::newRow("en other interval as sent") << "en" << "week" << qint64(-1) << "week";
        QTest::newRow("mn other interval as sent") << "mn" << "week" << qint64(5) << "week · 5 ГБ";
    }
    void planSubtitle()
    {
        QFETCH(QString, language);
        QFETCH(QString, interval);
        QFETCH(qint64, dataCap);
        S::setLocale(language == u"mn" ? AppLocale::mn : AppLocale::en);
        // -1 is turned into an absent cap.
        QTEST(PlanLabels::planSubtitle(interval, dataCap < 0 ? std::nullopt : std::optional(dataCap)), "expected");
    }

    // hasValidPromo is expected only when a code is held and its verdict is valid; hasFreePromo
    // additionally needs the type "free". A verdict without a code gives neither.
    void stateRules_data()
    {
        QTest::addColumn<QString>("promoCode");
        QTest::addColumn<QByteArray>("promo"); // empty: none
        QTest::addColumn<bool>("validPromo");
        QTest::addColumn<bool>("freePromo");
        QTest::newRow("no promo") << QString() << QByteArray() << false << false;
        QTest::newRow("accepted percent code") << "WELCOME20" << QByteArray(R"({"valid":true,"type":"percent"})") << true << false;
        QTest::newRow("accepted free code") << "FREE30" << QByteArray(R"({"valid":true,"type":"free"})") << true << true;
        QTest::newRow("refused code, none held") << QString() << QByteArray(R"({"valid":false,"type":"free"})") << false << false;
        QTest::newRow("accepted verdict without a code") << QString() << QByteArray(R"({"valid":true,"type":"free"})") << false << false;
    }
    void stateRules()
    {
        QFETCH(QString, promoCode);
        QFETCH(QByteArray, promo);
        CheckoutState state;
        state.promoCode = promoCode;
        if (!promo.isEmpty())
            state.promo = PromoValidation::fromJson(QJsonDocument::fromJson(promo).object());
        QTEST(state.hasValidPromo(), "validPromo");
        QTEST(state.hasFreePromo(), "freePromo");
    }

    // Clear flags passed to copyWith take precedence over values set in the same call, and fields
    // not named keep their earlier values.
    void copyWithFlagsWin()
    {
        CheckoutState state;
        state.promoCode = "SAVE5"_L1;
        // Type "fixed" and valid true; value, duration and reason left empty.
        state.promo = PromoValidation{true, "fixed"_L1, {}, {}, {}};
        state.quote = CheckoutQuote{};
        state.result = CheckoutResult{};
        state.error = "old"_L1;
        state.errorCode = "OLD"_L1;

        // Only submitting is set, so the code and the old error must carry over unchanged.
        const CheckoutState kept = state.copyWith({.submitting = true});
        QCOMPARE(kept.promoCode, "SAVE5"_L1);
        QCOMPARE(kept.error, std::optional("old"_L1));
        QVERIFY(kept.submitting);

        // promoCode "NEW" and error "new" are given but clearPromo and clearError still empty
        // them; clearing the error also drops errorCode.
        const CheckoutState cleared = state.copyWith({.promoCode = "NEW"_L1, .error = "new"_L1, .clearPromo = true,
                                                      .clearQuote = true, .clearResult = true, .clearError = true});
        QCOMPARE(cleared.promoCode, QString());
        QVERIFY(!cleared.promo && !cleared.quote && !cleared.result && !cleared.error && !cleared.errorCode);

        // A failure without a code of its own does not keep the earlier one.
        const CheckoutState failed = state.failed({.quoteStatus = LoadStatus::failure}, "new"_L1, std::nullopt);
        // The new message replaces the old one and the given quoteStatus is applied alongside it.
        QCOMPARE(failed.error, std::optional("new"_L1));
        QVERIFY(!failed.errorCode);
        QCOMPARE(failed.quoteStatus, LoadStatus::failure);
    }

    // Leaves the locale at mn when the case finishes, whatever language the last label row chose.
    void cleanupTestCase() { S::setLocale(AppLocale::mn); }
};

// Runs the case with a non-GUI application object, since nothing here needs widgets or a window.
QTEST_GUILESS_MAIN(TestCheckoutModels)
#include "tst_checkout_models.moc"
