target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/news_state.h
    ${CMAKE_CURRENT_LIST_DIR}/news_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/news_cubit.h)
