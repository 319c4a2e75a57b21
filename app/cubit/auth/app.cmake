target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/auth_state.h
    ${CMAKE_CURRENT_LIST_DIR}/auth_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/auth_cubit.h)
