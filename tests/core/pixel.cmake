# Pixel formats, planes, data exchange, pyramids, channel scaling and the outline vectorizer.
find_package(Qt5 COMPONENTS Test REQUIRED)
mattecore_add_test(NAME core_pixel_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/channel_cursors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/channels_dirty_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scale_data_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_plane_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data_exchange_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data_pyramid_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flat_buffers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plane_pyramid_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vectorizer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallel_exchange_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data_palette_test.cpp
  LIBS mattecore_core Qt5::Test)
