# Background jobs, the evaluation progress bar and the history texts.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets)
target_sources(mattecore_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/jobs/WorkThread.h
  ${CMAKE_CURRENT_LIST_DIR}/jobs/WorkThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jobs/WorkJobContext.h
  ${CMAKE_CURRENT_LIST_DIR}/jobs/WorkJobContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jobs/EvalProgressBar.h
  ${CMAKE_CURRENT_LIST_DIR}/jobs/EvalProgressBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jobs/EvalProgressBar.ui
  ${CMAKE_CURRENT_LIST_DIR}/history/HistoryText.h
  ${CMAKE_CURRENT_LIST_DIR}/history/HistoryText.cpp
)
target_link_libraries(mattecore_document PUBLIC Qt5::Widgets)
include(${PROJECT_SOURCE_DIR}/cmake/Forms.cmake)
mattecore_use_forms(mattecore_document)
