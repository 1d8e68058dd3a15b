# Background jobs, the evaluation progress bar and the history texts.
target_sources(mattecore_document PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/history/HistoryText.h
  ${CMAKE_CURRENT_LIST_DIR}/history/HistoryText.cpp
)
