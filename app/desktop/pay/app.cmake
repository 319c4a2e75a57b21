# How the payment pages are drawn on the desktop, and the blocks they share: the QR code (drawn
# from the payload when an invoice has no picture), the clipboard, the choice tiles.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/clipboard.cpp ${CMAKE_CURRENT_LIST_DIR}/clipboard.h
    ${CMAKE_CURRENT_LIST_DIR}/qpay_qr_image.cpp ${CMAKE_CURRENT_LIST_DIR}/qpay_qr_image.h)
qt_target_qml_sources(tovra_app QML_FILES
    desktop/pay/ChoiceTile.qml
    desktop/pay/CountriesFeature.qml
    desktop/pay/DesktopOrderSummaryBody.qml
    desktop/pay/DesktopPlansBody.qml
    desktop/pay/DesktopQpayHeader.qml
    desktop/pay/DesktopQpayLayout.qml
    desktop/pay/PayErrorCard.qml
    desktop/pay/PayLoader.qml
    desktop/pay/PayPageHead.qml
    desktop/pay/PlanCard.qml
    desktop/pay/PromoRow.qml
    desktop/pay/QpayQrCard.qml
    desktop/pay/QpayStatusBox.qml
    desktop/pay/SuccessCircle.qml
    desktop/pay/TotalRow.qml
    desktop/pay/ValueRow.qml)
