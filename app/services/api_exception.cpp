/*
 * Builds the exception's text once at construction, so what() can return a pointer into a member
 * byte array that lives as long as the exception.
 */
#include "api_exception.h"

ApiException::ApiException(std::optional<int> statusCode, QString message,
                           std::optional<QString> code)
    : statusCode(statusCode), message(std::move(message)), code(std::move(code))
{
    m_what = toString().toUtf8();
}

QString ApiException::toString() const
{
    const QString status = statusCode ? QString::number(*statusCode) : QStringLiteral("null");
    return QStringLiteral("ApiException(%1, %2): %3")
        .arg(status, code.value_or(QStringLiteral("null")), message);
}

const char *ApiException::what() const noexcept
{
    return m_what.constData();
}
