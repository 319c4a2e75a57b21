target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/art_layers.cpp ${CMAKE_CURRENT_LIST_DIR}/art_layers.h
    ${CMAKE_CURRENT_LIST_DIR}/art_layer_items.cpp ${CMAKE_CURRENT_LIST_DIR}/art_layer_items.h
    ${CMAKE_CURRENT_LIST_DIR}/onboarding_art.cpp ${CMAKE_CURRENT_LIST_DIR}/onboarding_art.h)
qt_target_qml_sources(tovra_app QML_FILES
    desktop/onboarding/OnboardingPanel.qml
    desktop/onboarding/OnboardingProgress.qml
    desktop/onboarding/OnboardingStage.qml
    desktop/onboarding/OnboardingSwitcher.qml)
