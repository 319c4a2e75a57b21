#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// One article of the service's news feed: its own news or a partner's offer. QML reads it as a
// value; the readers never throw.
class NewsModel
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(NewsModel)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString body MEMBER body CONSTANT)
    Q_PROPERTY(bool isPartner READ isPartner CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QStringList paragraphs READ paragraphs CONSTANT)
    Q_PROPERTY(QString excerpt READ excerpt CONSTANT)
    Q_PROPERTY(QString readTime READ readTime CONSTANT)
    Q_PROPERTY(QString dateLabel READ dateLabel CONSTANT)
    Q_PROPERTY(QUrl imageSource READ imageSource CONSTANT)
    Q_PROPERTY(bool hasLink READ hasLink CONSTANT)
    Q_PROPERTY(QString linkUrl READ linkText CONSTANT)

public:
    QString title;
    QString body;
    QString type = QStringLiteral("news");
    std::optional<QString> imageUrl;
    std::optional<QString> linkUrl;
    std::optional<QDateTime> publishedAt; // local time

    // "published_at", else "created_at"; other keys (an "id" among them) are not kept.
    static NewsModel fromJson(const QJsonObject &json);

    // Exactly "partner": "Partner" is an ordinary article.
    bool isPartner() const { return type == u"partner"; }
    QString category() const;
    // The body split at every line break (blank lines included), trimmed, empty pieces dropped.
    QStringList paragraphs() const;
    QString excerpt() const;
    // Words of the body at 150 a minute, rounded up, held between 1 and 60.
    int readMinutes() const;
    QString readTime() const;
    // yyyy.MM.dd of the publication, or empty without one.
    QString dateLabel() const;
    // The image to load: only an http or https address, so that the feed cannot make the client
    // read a local file or a resource of its own.
    QUrl imageSource() const;
    bool hasLink() const { return linkUrl.has_value(); }
    // http or https with a host: what the client loads or opens from the feed.
    static bool isWebAddress(const QUrl &url);
    QString linkText() const { return linkUrl.value_or(QString()); }

    bool operator==(const NewsModel &) const = default;
};
Q_DECLARE_METATYPE(NewsModel)
