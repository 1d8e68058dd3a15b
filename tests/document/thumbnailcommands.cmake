# The fixed-size thumbnail makers of the document commands.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets)
mattecore_add_test(NAME document_thumbnail_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/commands/thumbnail_makers_test.cpp
  LIBS mattecore_document)
