# The undo/redo tree with its isolation groups.
mattecore_add_test(NAME document_history_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/history/history_support.h
    ${CMAKE_CURRENT_LIST_DIR}/history/undo_redo_tree_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/history/isolation_group_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/history/history_walk_test.cpp
  LIBS mattecore_document)
