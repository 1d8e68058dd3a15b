# Pixel formats, planes, data exchange, pyramids, channel scaling and the outline vectorizer.
target_sources(mattecore_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cursor/Flags.h
  ${CMAKE_CURRENT_LIST_DIR}/cursor/ChannelCursors.h
  ${CMAKE_CURRENT_LIST_DIR}/cursor/ChannelCursors.cpp
)
