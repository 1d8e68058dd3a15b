# The undo/redo tree with its isolation groups.
target_sources(mattecore_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/history/UndoRedo.h
  ${CMAKE_CURRENT_LIST_DIR}/history/UndoRedo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history/UndoRedoTree.h
  ${CMAKE_CURRENT_LIST_DIR}/history/UndoRedoTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history/UndoRedoTreeGroups.cpp
)
