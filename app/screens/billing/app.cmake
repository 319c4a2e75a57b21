# The pages of paying: plans, order summary, the QPay invoice of an order or a top-up, the receipt,
# with the payment watch and the money texts they share.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/payment_watch.cpp ${CMAKE_CURRENT_LIST_DIR}/payment_watch.h
    ${CMAKE_CURRENT_LIST_DIR}/pay_format.cpp ${CMAKE_CURRENT_LIST_DIR}/pay_format.h)
qt_target_qml_sources(tovra_app QML_FILES
    screens/billing/BillingScreen.qml
    screens/billing/CheckoutPaymentScreen.qml
    screens/billing/OrderSummaryScreen.qml
    screens/billing/PaymentSuccessScreen.qml
    screens/billing/QpayPaymentView.qml
    screens/billing/TopupQrScreen.qml)
