# The native layered format (".tavno"): container, tile store and codecs, layers, metadata,
# selections and the format's entry points. The stroke channel's metadata type comes from the
# engine.
target_sources(mattecore_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/native/TagId.h
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoZipCodec.h
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoZipCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoLossyCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/RecordStreams.h
  ${CMAKE_CURRENT_LIST_DIR}/native/RecordStreams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TileLocker.h
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoLayerStruct.h
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoLayerStruct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoLayerVisitor.h
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoLayerVisitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoFileStruct.h
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoFileStruct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoWriteDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TilesDump.h
  ${CMAKE_CURRENT_LIST_DIR}/native/TilesDump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/BlockFileStruct.h
  ${CMAKE_CURRENT_LIST_DIR}/native/BlockFileStruct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoReadDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/TavnoReadMetaData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native/FileFormatTavno.h
  ${CMAKE_CURRENT_LIST_DIR}/native/FileFormatTavno.cpp
)
target_link_libraries(mattecore_formats PUBLIC mattecore_engine)
