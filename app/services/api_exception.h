#pragma once

#include <QString>

#include <exception>
#include <optional>

// The one error type of the service API client. `message` is ready to show: already in the
// language of the moment, or exactly as the service sent it.
class ApiException : public std::exception
{
public:
    ApiException(std::optional<int> statusCode, QString message, std::optional<QString> code = {});

    std::optional<int> statusCode;
    QString message;
    std::optional<QString> code;

    // "ApiException(<status>, <code>): <message>", absent values written as "null".
    QString toString() const;
    const char *what() const noexcept override;

private:
    QByteArray m_what;
};
