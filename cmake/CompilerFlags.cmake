# Numeric code gives exact float results: no fused multiply-add contraction, never fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)
if(CMAKE_BUILD_TYPE STREQUAL "Release" OR CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  add_compile_options(-O2)
endif()
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(NOT MATTECORE_SANITIZE STREQUAL "")
  # Stress tests use smaller workloads under the (much slower) sanitizers.
  add_compile_definitions(TAVNO_SLOW_SANITIZER)
endif()
if(MATTECORE_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(MATTECORE_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT MATTECORE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MATTECORE_SANITIZE must be empty, 'address' or 'thread'")
endif()
# GCC names the sanitizer in a macro that the code tests; clang does not, so it is given here.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND MATTECORE_SANITIZE STREQUAL "address")
  add_compile_definitions(__SANITIZE_ADDRESS__=1)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND MATTECORE_SANITIZE STREQUAL "thread")
  add_compile_definitions(__SANITIZE_THREAD__=1)
endif()

# MESA_SOFTWARE_DRIVER: Mesa's software rasteriser (llvmpipe), which leak-checking test programs
# keep loaded (see tests/support/TestEnvironment.cpp.in); empty when not found.
macro(mattecore_find_mesa_software_driver)
  find_file(MESA_SOFTWARE_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
  if(NOT MESA_SOFTWARE_DRIVER)
    set(MESA_SOFTWARE_DRIVER "")
  endif()
endmacro()

# Adds a GoogleTest executable of an area and registers its tests with CTest.
#   mattecore_add_test(NAME core_tests SOURCES a.cpp b.cpp LIBS mattecore_core)
# Every test program gets the common test environment (headless Qt, sanitizer suppressions).
function(mattecore_add_test)
  cmake_parse_arguments(T "SERIAL;OWN_DISPLAY;OWN_COMPOSITOR" "NAME;EXCLUDE;DISPLAY_DEPTH" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET mattecore_test_environment)
    file(READ ${PROJECT_SOURCE_DIR}/tests/tsan.supp TSAN_SUPPRESSIONS)
    file(READ ${PROJECT_SOURCE_DIR}/tests/lsan.supp LSAN_SUPPRESSIONS)
    # Rebuild the environment when a suppression file changes.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/tests/tsan.supp ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
    mattecore_find_mesa_software_driver()
    configure_file(${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp.in
                   ${PROJECT_BINARY_DIR}/tests/support/TestEnvironment.cpp @ONLY)
    add_library(mattecore_test_environment OBJECT ${PROJECT_BINARY_DIR}/tests/support/TestEnvironment.cpp)
    add_library(mattecore_test_end_threads OBJECT ${PROJECT_SOURCE_DIR}/tests/support/EndThreadsAfterTests.cpp)
    target_link_libraries(mattecore_test_end_threads PRIVATE GTest::gtest)
  endif()
  add_executable(${T_NAME} ${T_SOURCES} $<TARGET_OBJECTS:mattecore_test_environment>
                 $<TARGET_OBJECTS:mattecore_test_end_threads>)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  # GoogleTest's assertion macros inside an unbraced if trip this warning harmlessly.
  target_compile_options(${T_NAME} PRIVATE -Wno-dangling-else)
  # OWN_DISPLAY: window tests; each runs on an X server of its own (tests/support/own_display.sh),
  # so they run side by side and no other test's window covers theirs or moves their pointer;
  # DISPLAY_DEPTH gives that server's bits a pixel (24 without).
  # OWN_COMPOSITOR: window tests on the native Wayland platform, each on a Weston of its own
  # (tests/support/own_compositor.sh).
  # SERIAL: tests that need the machine to themselves (memory limits, timing under stress).
  if(T_OWN_COMPOSITOR)
    set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR sh ${PROJECT_SOURCE_DIR}/tests/support/own_compositor.sh)
  endif()
  if(T_OWN_DISPLAY)
    set(depth "")
    if(T_DISPLAY_DEPTH)
      set(depth "--depth=${T_DISPLAY_DEPTH}")
    endif()
    set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR sh ${PROJECT_SOURCE_DIR}/tests/support/own_display.sh ${depth})
  endif()
  set(properties "")
  if(T_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  # EXCLUDE: a GoogleTest filter of tests that only a test of their own runs, in the surroundings
  # they need.
  set(filter "")
  if(T_EXCLUDE)
    set(filter TEST_FILTER "-${T_EXCLUDE}")
  endif()
  # Parameter values printed as raw bytes would make unstable test names.
  if(properties)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${filter} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${filter})
  endif()
endfunction()

# Builds the library's English catalogue (resources/TavnoLib) into the current build folder for a
# test program's text tests, which find it as MATTECORE_LIB_CATALOGUE.
#   mattecore_test_catalogue(document_ui_tests)
function(mattecore_test_catalogue target)
  find_package(Qt5LinguistTools 5.15 REQUIRED)
  set(source ${PROJECT_SOURCE_DIR}/resources/TavnoLib/Translations/tavnolib_en.ts)
  set(catalogue ${CMAKE_CURRENT_BINARY_DIR}/tavnolib_en.qm)
  add_custom_command(OUTPUT ${catalogue} COMMAND Qt5::lrelease -silent ${source} -qm ${catalogue}
                     DEPENDS ${source} VERBATIM)
  add_custom_target(${target}_catalogue DEPENDS ${catalogue})
  add_dependencies(${target} ${target}_catalogue)
  target_compile_definitions(${target} PRIVATE "MATTECORE_LIB_CATALOGUE=\"${catalogue}\"")
endfunction()

# Builds the library's catalogue of every listed language (resources/TavnoLib) into the current
# build folder for a test program that reads texts in each, which finds them in the folder
# MATTECORE_LIB_CATALOGUES as tavnolib_<code>.qm.
#   mattecore_test_catalogues(core_safe_save_tests)
function(mattecore_test_catalogues target)
  find_package(Qt5LinguistTools 5.15 REQUIRED)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/lib_catalogues)
  file(MAKE_DIRECTORY ${folder})
  file(GLOB sources ${PROJECT_SOURCE_DIR}/resources/TavnoLib/Translations/tavnolib_*.ts)
  set(catalogues)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_custom_command(OUTPUT ${folder}/${name}.qm COMMAND Qt5::lrelease -silent ${source} -qm ${folder}/${name}.qm
                       DEPENDS ${source} VERBATIM)
    list(APPEND catalogues ${folder}/${name}.qm)
  endforeach()
  add_custom_target(${target}_catalogues DEPENDS ${catalogues})
  add_dependencies(${target} ${target}_catalogues)
  target_compile_definitions(${target} PRIVATE "MATTECORE_LIB_CATALOGUES=\"${folder}\"")
endfunction()

# Adds a libFuzzer program (clang with MATTECORE_FUZZ only) and a short smoke run of it as the
# test NAME.smoke: the entry starts and takes MATTECORE_FUZZ_SECONDS of inputs grown from the
# seeds in <build>/fuzz-seeds/NAME (scripts/fuzz_smoke.sh fills them; empty is allowed).
#   mattecore_add_fuzzer(NAME png_fuzzer SOURCES png_fuzzer.cpp LIBS mattecore_formats Qt5::Gui)
set(MATTECORE_FUZZ_SECONDS 15 CACHE STRING "Seconds of the smoke run of each fuzzer")
function(mattecore_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set(seeds ${PROJECT_BINARY_DIR}/fuzz-seeds/${F_NAME})
  set(corpus ${PROJECT_BINARY_DIR}/fuzz-corpus/${F_NAME})
  file(MAKE_DIRECTORY ${seeds} ${corpus})
  add_test(NAME ${F_NAME}.smoke
           COMMAND ${F_NAME} -max_total_time=${MATTECORE_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=30
                   -max_len=262144 ${corpus} ${seeds})
  set_tests_properties(${F_NAME}.smoke PROPERTIES ENVIRONMENT
                       "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=0")
endfunction()
