# The work space (transactions, history, documents, layer and selection edits, merging) and the
# selection, merge and rasterise commands. New documents get their default profile from the
# colour library's profile manager.
target_sources(mattecore_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceTypes.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpace.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceTransactions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceAccessors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceDocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceChannels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceLayers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceLayerProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceSelections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceMerge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceView.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceTool.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceTool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceFilter.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/ClassTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/ClassTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/WorkSpaceThumbnails.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/LayerTreeVisitors.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/LayerTreeVisitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/LayerNames.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/LayerNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/DataCursor.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/DataCursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/DocumentServices.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/DocumentServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/ClipboardMimeData.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/ClipboardMimeData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace/DefaultProfile.h
  ${CMAKE_CURRENT_LIST_DIR}/workspace/DefaultProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/SelectionCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/SelectionCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/LayerMergeCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/LayerMergeCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/LayerStateCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/LayerStateCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/GuideCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/GuideCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/LayerStructureCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/LayerStructureCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/PasteCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/PasteCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands/DocumentCreation.h
  ${CMAKE_CURRENT_LIST_DIR}/commands/DocumentCreation.cpp
)
target_link_libraries(mattecore_document PUBLIC mattecore_colour)
