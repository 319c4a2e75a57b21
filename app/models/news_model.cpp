/*
 * Builds a feed article from JSON and derives what QML shows: paragraphs splits the body, excerpt
 * and readMinutes build on that split, dateLabel formats the publication date, and imageSource
 * passes the image address through isWebAddress.
 */
#include "news_model.h"

#include "json_read.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Text form, trimmed; none when absent, null or blank.
std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    const QString text = JsonRead::text(json.value(QLatin1String(key))).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Only a non-empty JSON string counts as a date.
std::optional<QDateTime> readDate(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return JsonRead::dateTime(value);
}

} // namespace

NewsModel NewsModel::fromJson(const QJsonObject &json)
{
    NewsModel model;
    model.title = JsonRead::text(json.value(QLatin1String("title")));
    model.body = JsonRead::text(json.value(QLatin1String("body")));
    const QJsonValue type = json.value(QLatin1String("type"));
    // A missing or null type keeps the default "news"; any other value takes its text form, so the
    // number 1 becomes "1".
    if (!type.isUndefined() && !type.isNull())
        model.type = JsonRead::text(type);
    model.imageUrl = optionalText(json, "image_url");
    model.linkUrl = optionalText(json, "link_url");
    model.publishedAt = readDate(json, "published_at");
    // A publication date that is absent, not a string or unparsable falls back to created_at.
    if (!model.publishedAt)
        model.publishedAt = readDate(json, "created_at");
    return model;
}

QString NewsModel::category() const
{
    return isPartner() ? tr("Partner") : tr("News");
}

QStringList NewsModel::paragraphs() const
{
    static const QRegularExpression breaks(QStringLiteral("\\n\\s*\\n|\\n"));
    QStringList result;
    // Every line break is a split point, so "a\n\nb\nc" gives three paragraphs; the trim also
    // removes a trailing carriage return.
    for (const QString &piece : body.split(breaks)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QString NewsModel::excerpt() const
{
    const QStringList all = paragraphs();
    return all.isEmpty() ? QString() : all.constFirst();
}

int NewsModel::readMinutes() const
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const qsizetype words = body.split(space, Qt::SkipEmptyParts).size();
    // Integer ceiling: 151 words give (151 + 149) / 150 = 2; an empty body gives 0, which is
    // raised to the minimum of 1.
    return int(std::clamp<qsizetype>((words + 149) / 150, 1, 60));
}

QString NewsModel::readTime() const
{
    return tr("Read time: %1 min").arg(readMinutes());
}

QString NewsModel::dateLabel() const
{
    return publishedAt ? publishedAt->toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QUrl NewsModel::imageSource() const
{
    if (!imageUrl)
        return {};
    const QUrl url(*imageUrl);
    // The address comes back only when isWebAddress accepts it, so a file path or a relative name
    // gives an empty QUrl.
    return isWebAddress(url) ? url : QUrl();
}

bool NewsModel::isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}
