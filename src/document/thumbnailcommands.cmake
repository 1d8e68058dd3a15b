# The fixed-size thumbnail makers of the document commands (history and layer thumbnails).
target_sources(mattecore_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/commands/ConstructThumbnail.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/ConstructThumbnail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/FitDocumentSizeToThumbnailSize.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/FitDocumentSizeToThumbnailSize.cpp
)
