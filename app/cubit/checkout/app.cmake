target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/checkout_state.h
    ${CMAKE_CURRENT_LIST_DIR}/checkout_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/checkout_cubit.h)
