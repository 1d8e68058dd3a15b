# The layer combiner, the compositor and the thumbnail thread.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets Test)
mattecore_add_test(NAME document_scenegraph_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scenegraph_support.h
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/layer_combiner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scene_graph_compose_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scene_graph_adjust_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scene_graph_dirt_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scene_graph_validation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scene_graph_channels_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scene_graph_parallel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/scene_graph_effects_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenegraph/thumbnail_thread_test.cpp
  LIBS mattecore_document Qt5::Widgets Qt5::Test)
