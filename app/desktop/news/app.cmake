# The News tab: the feed page, its cards, the article page and the launcher of its links.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/link_launcher.cpp ${CMAKE_CURRENT_LIST_DIR}/link_launcher.h)
qt_target_qml_sources(tovra_app QML_FILES
    desktop/news/CoverImage.qml
    desktop/news/DesktopNews.qml
    desktop/news/FeatureCard.qml
    desktop/news/NewsCard.qml
    desktop/news/NewsDetailScreen.qml
    desktop/news/NewsGrid.qml
    desktop/news/NewsPicture.qml)
