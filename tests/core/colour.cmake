# Core parts of colour in pixel processing, tested without the colour library: the settings
# interface, the pixel-format words, data exchange through a conversion and the QImage bridges.
find_package(Qt5 5.15 REQUIRED COMPONENTS Gui)
mattecore_add_test(NAME core_bridge_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_bridge_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/converted_exchange_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qimage_bridge_test.cpp
  LIBS mattecore_core Qt5::Gui)
