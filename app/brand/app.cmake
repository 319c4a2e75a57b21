# The brand globe and the connection ring: scene-graph items and the maths they share.
set(brand_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(tovra_app PRIVATE
    ${brand_dir}/desktop_connection_ring.cpp ${brand_dir}/desktop_connection_ring.h
    ${brand_dir}/earth_data.cpp ${brand_dir}/earth_data.h
    ${brand_dir}/earth_painter.cpp ${brand_dir}/earth_painter.h
    ${brand_dir}/globe_camera.cpp ${brand_dir}/globe_camera.h
    ${brand_dir}/globe_clock.cpp ${brand_dir}/globe_clock.h
    ${brand_dir}/globe_label.cpp ${brand_dir}/globe_label.h
    ${brand_dir}/globe_math.cpp ${brand_dir}/globe_math.h
    ${brand_dir}/radial_backdrop.cpp ${brand_dir}/radial_backdrop.h
    ${brand_dir}/screen_presence.cpp ${brand_dir}/screen_presence.h
    ${brand_dir}/sg_mesh.cpp ${brand_dir}/sg_mesh.h
    ${brand_dir}/tovra_globe_background.cpp ${brand_dir}/tovra_globe_background.h)
# The globe's data file, read from :/assets/brand/earth.json.
qt_add_resources(tovra_app "brand_assets"
    PREFIX "/"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES "${PROJECT_SOURCE_DIR}/assets/brand/earth.json"
    # Stored plain: inflating 0.7 MB on every start costs more than it saves.
    OPTIONS --no-compress)

# The same items on their own, independent of the rest of the module: the globe's tests and its
# benchmark link this, so they build and run while other areas change.
add_library(tovra_brand_items STATIC EXCLUDE_FROM_ALL
    ${brand_dir}/desktop_connection_ring.cpp ${brand_dir}/earth_data.cpp ${brand_dir}/earth_painter.cpp
    ${brand_dir}/globe_camera.cpp ${brand_dir}/globe_clock.cpp ${brand_dir}/globe_label.cpp
    ${brand_dir}/globe_math.cpp ${brand_dir}/radial_backdrop.cpp ${brand_dir}/screen_presence.cpp ${brand_dir}/sg_mesh.cpp
    ${brand_dir}/tovra_globe_background.cpp)
set_target_properties(tovra_brand_items PROPERTIES AUTOMOC ON)
target_include_directories(tovra_brand_items PUBLIC ${brand_dir})
target_link_libraries(tovra_brand_items PUBLIC Qt6::Quick tovra_core)
qt_add_resources(tovra_brand_items "brand_items_assets"
    PREFIX "/"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES "${PROJECT_SOURCE_DIR}/assets/brand/earth.json"
    OPTIONS --no-compress)
