target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/wallet_state.h
    ${CMAKE_CURRENT_LIST_DIR}/wallet_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/wallet_cubit.h)
