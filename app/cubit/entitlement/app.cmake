target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/entitlement_state.h
    ${CMAKE_CURRENT_LIST_DIR}/entitlement_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/entitlement_cubit.h)
