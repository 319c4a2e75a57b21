# The wallet, top-up, rewards and plan details pages.
qt_target_qml_sources(tovra_app QML_FILES
    screens/wallet/ExpiringBanner.qml
    screens/wallet/RewardsScreen.qml
    screens/wallet/SubscriptionScreen.qml
    screens/wallet/TopupScreen.qml
    screens/wallet/TransactionRow.qml
    screens/wallet/WalletPageFrame.qml
    screens/wallet/WalletScreen.qml)
