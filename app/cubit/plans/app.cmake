target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/plan_labels.cpp ${CMAKE_CURRENT_LIST_DIR}/plan_labels.h
    ${CMAKE_CURRENT_LIST_DIR}/plans_state.h
    ${CMAKE_CURRENT_LIST_DIR}/plans_cubit.cpp ${CMAKE_CURRENT_LIST_DIR}/plans_cubit.h)
