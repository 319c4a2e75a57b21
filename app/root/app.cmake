target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/auth_gate.cpp ${CMAKE_CURRENT_LIST_DIR}/auth_gate.h
    ${CMAKE_CURRENT_LIST_DIR}/qml_enums.h
    ${CMAKE_CURRENT_LIST_DIR}/service_network_factory.cpp ${CMAKE_CURRENT_LIST_DIR}/service_network_factory.h
    ${CMAKE_CURRENT_LIST_DIR}/startup_connect.cpp ${CMAKE_CURRENT_LIST_DIR}/startup_connect.h
    ${CMAKE_CURRENT_LIST_DIR}/tovra_vpn_app.cpp ${CMAKE_CURRENT_LIST_DIR}/tovra_vpn_app.h
    ${CMAKE_CURRENT_LIST_DIR}/window_controller.cpp ${CMAKE_CURRENT_LIST_DIR}/window_controller.h)
qt_target_qml_sources(tovra_app QML_FILES
    root/Main.qml
    root/SplashScreen.qml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tovra_version.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/tovra_version.h)
target_include_directories(tovra_app PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/generated)
