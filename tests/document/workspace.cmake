# The work space and the selection, merge and rasterise commands.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets Test)
mattecore_add_test(NAME document_workspace_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/workspace/workspace_support.h
    ${CMAKE_CURRENT_LIST_DIR}/workspace/transactions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/typed_accessors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/history_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/documents_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/layer_edits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/selection_edits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/selection_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/merge_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/layer_tree_visitors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/masking_document_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/threads_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/thumbnail_size_fit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/layer_state_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/selection_edit_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/guide_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/guide_storage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/layer_structure_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/data_cursor_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/clipboard_paste_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/document_creation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/undo_restore_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/workspace/history_sequence_test.cpp
  LIBS mattecore_document Qt5::Test)
