target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/vpn_state.h
    ${CMAKE_CURRENT_LIST_DIR}/failover_order.cpp ${CMAKE_CURRENT_LIST_DIR}/failover_order.h
    ${CMAKE_CURRENT_LIST_DIR}/vpn_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/vpn_cubit.h)
