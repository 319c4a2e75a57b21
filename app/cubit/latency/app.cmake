target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/latency_state.cpp ${CMAKE_CURRENT_LIST_DIR}/latency_state.h
    ${CMAKE_CURRENT_LIST_DIR}/latency_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/latency_cubit.h)
