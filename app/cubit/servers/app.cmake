target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/servers_state.h
    ${CMAKE_CURRENT_LIST_DIR}/servers_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/servers_cubit.h)
