target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/devices_state.cpp ${CMAKE_CURRENT_LIST_DIR}/devices_state.h
    ${CMAKE_CURRENT_LIST_DIR}/devices_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/devices_cubit.h)
