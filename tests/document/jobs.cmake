# Background jobs, the evaluation progress bar and the history texts.
find_package(Qt5 5.15 REQUIRED COMPONENTS Widgets Test)
mattecore_add_test(NAME document_jobs_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/jobs/test_support.h
    ${CMAKE_CURRENT_LIST_DIR}/jobs/history_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jobs/work_job_context_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jobs/eval_progress_bar_test.cpp
  LIBS mattecore_document Qt5::Widgets Qt5::Test Qt5::GuiPrivate)
