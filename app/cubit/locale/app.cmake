target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/locale_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/locale_cubit.h)
