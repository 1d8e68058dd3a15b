# Pixel formats, planes, data exchange, pyramids, channel scaling and the outline vectorizer.
target_sources(mattecore_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cursor/Flags.h
  ${CMAKE_CURRENT_LIST_DIR}/cursor/ChannelCursors.h
  ${CMAKE_CURRENT_LIST_DIR}/cursor/ChannelCursors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixel/PixelFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/pixel/PixelFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pyramid/ChannelsDirty.h
  ${CMAKE_CURRENT_LIST_DIR}/pyramid/ChannelsDirty.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaling/ScaleData.h
  ${CMAKE_CURRENT_LIST_DIR}/scaling/ScaleData.cpp
)
