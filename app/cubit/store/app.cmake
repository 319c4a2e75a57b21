target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/store_state.h
    ${CMAKE_CURRENT_LIST_DIR}/store_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/store_cubit.h)
