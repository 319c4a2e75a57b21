#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class VpnServer;

// One entry of the server catalogue. The service also sends the host, address, port, protocol
// and key of each server; the client connects from the VPN profile instead and reads none of them.
struct ServerModel
{
    QString id;
    QString name;
    QString countryCode; // trimmed, upper case
    QString countryName; // trimmed
    QString location;    // trimmed
    QString status = QStringLiteral("active");

    // Lenient: missing or malformed values become the defaults above.
    static ServerModel fromJson(const QJsonObject &json);

    // Exactly "active": any other spelling means the server is not offered.
    bool isAvailable() const { return status == u"active"; }
    VpnServer toVpnServer() const;
};

// A server as the connection and the pages see it. It has identity, not value equality: two
// records with the same content are different servers, so a state that picks up a fresh record
// from a reloaded catalogue counts as changed. A record without id is the placeholder that stands
// for "no selection".
class VpnServer
{
    Q_GADGET
    Q_DECLARE_TR_FUNCTIONS(VpnServer)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(bool isPlaceholder READ isPlaceholder CONSTANT)
    Q_PROPERTY(QString countryCode READ countryCode CONSTANT)
    Q_PROPERTY(QString countryName READ countryName CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(bool unavailable READ unavailable CONSTANT)
    Q_PROPERTY(QString flagCode READ flagCode CONSTANT)
    Q_PROPERTY(QString countryLabel READ countryLabel CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)

public:
    struct Fields
    {
        std::optional<QString> id;
        QString countryCode;
        QString countryName;
        QString location;
        QString label; // the placeholder's; a server's is made from its place
        QString name;
        bool unavailable = false;
    };

    // The placeholder, labelled in the language of this moment.
    VpnServer();
    explicit VpnServer(Fields fields);

    static VpnServer placeholder() { return VpnServer(); }

    const std::optional<QString> &id() const { return m_fields->id; }
    QString idText() const { return m_fields->id.value_or(QString()); }
    bool isPlaceholder() const { return !m_fields->id.has_value(); }
    QString countryCode() const { return m_fields->countryCode; }
    QString countryName() const { return m_fields->countryName; }
    QString location() const { return m_fields->location; }
    // "Country — place" in the current language; only the place where both are the same.
    QString label() const;
    QString name() const { return m_fields->name; }
    bool unavailable() const { return m_fields->unavailable; }

    // An old catalogue entry for Japan came without a country code; it still shows as Japan.
    bool _legacyJapan() const;
    QString flagCode() const;
    // The country in the current language; empty where the display name is just that.
    QString countryLabel() const;
    QString displayName() const;

    // The countries of a catalogue in the current language, each once, in catalogue order.
    static QStringList countriesOf(const QList<VpnServer> &servers);

    // Identity: true only for copies of the same record.
    bool operator==(const VpnServer &other) const { return m_fields == other.m_fields; }

private:
    std::shared_ptr<const Fields> m_fields;
};
Q_DECLARE_METATYPE(VpnServer)
