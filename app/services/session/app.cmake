target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/push_service.cpp ${CMAKE_CURRENT_LIST_DIR}/push_service.h
    ${CMAKE_CURRENT_LIST_DIR}/token_protector.cpp ${CMAKE_CURRENT_LIST_DIR}/token_protector.h)
