/*
 * Defines the logging categories declared in the header, one per area of the client, each
 * registered under its dotted filter name.
 */
#include "core/log_categories.h"

Q_LOGGING_CATEGORY(lcApi, "tovra.api")
Q_LOGGING_CATEGORY(lcSession, "tovra.session")
Q_LOGGING_CATEGORY(lcVpn, "tovra.vpn")
Q_LOGGING_CATEGORY(lcTunnel, "tovra.tunnel")
Q_LOGGING_CATEGORY(lcUpdate, "tovra.update")
Q_LOGGING_CATEGORY(lcCheckout, "tovra.checkout")
Q_LOGGING_CATEGORY(lcContent, "tovra.content")
Q_LOGGING_CATEGORY(lcUi, "tovra.ui")
