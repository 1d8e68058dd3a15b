# The native layered format (".tavno"): container, tile store and codecs, layers, metadata,
# selections and the format's entry points. The stroke channel's metadata type comes from the
# engine.
target_sources(mattecore_formats PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TagId.h
  ${CMAKE_CURRENT_LIST_DIR}/TavnoZipCodec.h
  ${CMAKE_CURRENT_LIST_DIR}/TavnoZipCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavnoLossyCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordStreams.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordStreams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TileLocker.h
  ${CMAKE_CURRENT_LIST_DIR}/TavnoLayerStruct.h
  ${CMAKE_CURRENT_LIST_DIR}/TavnoLayerStruct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavnoLayerVisitor.h
  ${CMAKE_CURRENT_LIST_DIR}/TavnoLayerVisitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavnoFileStruct.h
  ${CMAKE_CURRENT_LIST_DIR}/TavnoFileStruct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavnoWriteDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavnoEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TilesDump.h
  ${CMAKE_CURRENT_LIST_DIR}/TilesDump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockFileStruct.h
  ${CMAKE_CURRENT_LIST_DIR}/BlockFileStruct.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavnoReadDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavnoReadMetaData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileFormatTavno.h
  ${CMAKE_CURRENT_LIST_DIR}/FileFormatTavno.cpp
)
target_link_libraries(mattecore_formats PUBLIC mattecore_engine)
