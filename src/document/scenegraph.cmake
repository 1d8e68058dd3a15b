# The compositor (scene graph and its nodes) and the thumbnail thread; the layer combiner's
# mode lists need QtWidgets.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets)
target_sources(mattecore_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/SceneGraphTypes.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/ImageViewport.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/ImageViewport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/NodeOps.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/NodeOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/EffectNodeSG.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/EffectNodeSG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/BaseNodeSG.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/BaseNodeSG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/RasterLayerSG.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/RasterLayerSG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/AdjustLayerSG.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/AdjustLayerSG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/GroupLayerSG.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/GroupLayerSG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/BuildSceneGraph.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/BuildSceneGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/SceneGraph.h
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/SceneGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/SceneGraphValidate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenegraph/SceneGraphSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thumbnails/ThumbnailImage.h
  ${CMAKE_CURRENT_LIST_DIR}/thumbnails/ThumbnailImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thumbnails/ThumbnailDelivery.h
  ${CMAKE_CURRENT_LIST_DIR}/thumbnails/ThumbnailDelivery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thumbnails/ThumbnailThread.h
  ${CMAKE_CURRENT_LIST_DIR}/thumbnails/ThumbnailThread.cpp
)
target_link_libraries(mattecore_document PUBLIC mattecore_processing Qt5::Widgets)
