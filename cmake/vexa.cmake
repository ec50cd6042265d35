# SPDX-License-Identifier: Apache-2.0
# vexa_add_module(<name> SOURCES ... [LIBS ...])
# A module library as the host loads it: no "lib" prefix, hidden symbols (only the
# extern "C" exports are visible), placed in dist/system/plugins; listed in the global property
# VEXA_MODULES for the install rules.
function(vexa_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_MODULE_DIR})
  target_link_libraries(${name} PRIVATE vexa_module_interface ${ARG_LIBS})
  if(NOT VEXA_SANITIZE AND NOT VEXA_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY VEXA_MODULES ${name})
endfunction()

# vexa_add_test(<name> SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest; Qt runs offscreen. The programs a test starts
# speak English (LANGUAGE=en), the language the tests compare, whatever the locale.
function(vexa_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE vexa_test_main GTest::gtest GTest::gmock ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    VEXA_DIST_DIR="${VEXA_DIST_DIR}" VEXA_MODULE_DIR="${VEXA_MODULE_DIR}"
    VEXA_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANGUAGE=en")
endfunction()

# vexa_add_benchmark(<name> SOURCES ... [LIBS ...])
# A Google Benchmark executable in bench/; listed in the global property VEXA_BENCHMARKS, which
# the target `benchmarks` builds and bench/run.sh runs.
function(vexa_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY VEXA_BENCHMARKS ${name})
endfunction()
