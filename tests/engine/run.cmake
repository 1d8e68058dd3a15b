# The engine's data provider, calculation thread, fills, selection actions, Lab working plane
# and masking run, on documents of the masking workflow.
find_package(Qt5 5.15 REQUIRED COMPONENTS Gui Widgets)
mattecore_add_test(NAME engine_run_tests
  SOURCES
    run/RunTestSupport.h
    run/strokes_meta_test.cpp
    run/fill_operations_test.cpp
    run/working_layers_test.cpp
    run/DiscScene.h
    run/masking_run_test.cpp
    run/calc_thread_test.cpp
    run/lab_plane_test.cpp
    run/selection_actions_test.cpp
    run/smooth_mask_test.cpp
    run/upscaled_scene_test.cpp
    run/SyntheticScene.h
    run/synthetic_scenes_test.cpp
    run/composite_figures_test.cpp
  LIBS mattecore_engine Qt5::Widgets)
# The cases that showed faults, beside the worktree.
target_compile_definitions(engine_run_tests PRIVATE MATTECORE_CASES_DIR="${PROJECT_SOURCE_DIR}/../shared/cases")
# The command-line masking tool of the benchmarks, when they are built.
if(MATTECORE_BUILD_BENCH)
  target_sources(engine_run_tests PRIVATE run/mask_tool_test.cpp)
  target_compile_definitions(engine_run_tests PRIVATE "MATTECORE_MASK_TOOL=\"$<TARGET_FILE:mattecore_mask>\""
                             "MATTECORE_TSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/tsan.supp\""
                             "MATTECORE_LSAN_SUPPRESSIONS=\"${PROJECT_SOURCE_DIR}/tests/lsan.supp\"")
  add_dependencies(engine_run_tests mattecore_mask)
endif()

# Runs of the same tool under an address-space limit, each alone on the machine (they take
# gigabytes of memory and the swap file). A sanitizer's shadow memory cannot live under such a
# limit, so its builds leave them out.
if(MATTECORE_BUILD_BENCH AND NOT MATTECORE_SANITIZE)
  mattecore_add_test(NAME engine_memory_limit_tests SERIAL
    SOURCES run/memory_limit_test.cpp
    LIBS Qt5::Core)
  target_compile_definitions(engine_memory_limit_tests PRIVATE "MATTECORE_MASK_TOOL=\"$<TARGET_FILE:mattecore_mask>\"")
  add_dependencies(engine_memory_limit_tests mattecore_mask)
endif()
