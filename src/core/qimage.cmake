# Bridges between pixel containers and Qt images: conversions, thumbnails, cheap scaling and
# resource cursors. They bring QtGui into pixel storage.
find_package(Qt5 5.15 REQUIRED COMPONENTS Gui)
target_sources(mattecore_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/qimage/QImageBridge.h
  ${CMAKE_CURRENT_LIST_DIR}/qimage/QImageBridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qimage/Thumbnails.h
  ${CMAKE_CURRENT_LIST_DIR}/qimage/Thumbnails.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qimage/CheatScaled.h
  ${CMAKE_CURRENT_LIST_DIR}/qimage/CheatScaled.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qimage/ResourceCursor.h
  ${CMAKE_CURRENT_LIST_DIR}/qimage/ResourceCursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qimage/ScreenCursor.h
  ${CMAKE_CURRENT_LIST_DIR}/qimage/ScreenCursor.cpp
)
target_link_libraries(mattecore_core PUBLIC Qt5::Gui)
