#pragma once

#include <QLoggingCategory>

// One logging category per area of the client, so every line says where it came from, a support
// report can take areas by name, and one area's detail can be switched on alone
// (QT_LOGGING_RULES="tovra.tunnel.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcApi)      // tovra.api: requests to the service
Q_DECLARE_LOGGING_CATEGORY(lcSession)  // tovra.session: sign-in, tokens, the stored session
Q_DECLARE_LOGGING_CATEGORY(lcVpn)      // tovra.vpn: the connection container
Q_DECLARE_LOGGING_CATEGORY(lcTunnel)   // tovra.tunnel: the core process, capture, the helper's client
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)   // tovra.update: release checks and installer downloads
Q_DECLARE_LOGGING_CATEGORY(lcCheckout) // tovra.checkout: plans, quotes, orders, wallet
Q_DECLARE_LOGGING_CATEGORY(lcContent)  // tovra.content: servers and their delays, news, the store
Q_DECLARE_LOGGING_CATEGORY(lcUi)       // tovra.ui: pages, tray, links handed to the system
