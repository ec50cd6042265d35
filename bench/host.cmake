# SPDX-License-Identifier: Apache-2.0
# Host benchmark: a program folder of its own with two idle modules.
set(VEXA_BENCH_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bench/hostprogram)
foreach(kind device communication)
  add_library(hostbench_${kind} MODULE ${CMAKE_CURRENT_LIST_DIR}/hostBenchModule.cpp)
  set_target_properties(hostbench_${kind} PROPERTIES
    PREFIX "" OUTPUT_NAME bench_${kind}
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_BENCH_PROGRAM_DIR}/system/plugins
    CXX_VISIBILITY_PRESET hidden)
  target_link_libraries(hostbench_${kind} PRIVATE vexa_module_interface)
  target_include_directories(hostbench_${kind} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endforeach()
target_compile_definitions(hostbench_device PRIVATE BENCH_KIND="device" BENCH_NAME="znseries")
target_compile_definitions(hostbench_communication PRIVATE BENCH_KIND="communication" BENCH_NAME="rs485")

vexa_add_benchmark(host_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostBench.cpp LIBS vexa_host)
target_compile_definitions(host_bench PRIVATE VEXA_BENCH_PROGRAM_DIR="${VEXA_BENCH_PROGRAM_DIR}")
add_dependencies(host_bench hostbench_device hostbench_communication)

# Saving and loading a project of 254 processors: the host's part over the idle device module
# (project_files_bench_host), and everything over the real znseries module in a program folder
# of its own (project_files_bench).
vexa_add_benchmark(project_files_bench_host SOURCES ${CMAKE_CURRENT_LIST_DIR}/projectFilesBench.cpp LIBS vexa_host)
target_compile_definitions(project_files_bench_host PRIVATE VEXA_BENCH_PROGRAM_DIR="${VEXA_BENCH_PROGRAM_DIR}")
add_dependencies(project_files_bench_host hostbench_device hostbench_communication)

set(VEXA_PROJECT_BENCH_DIR ${CMAKE_BINARY_DIR}/bench/projectprogram)
vexa_add_benchmark(project_files_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/projectFilesBench.cpp LIBS vexa_host)
target_compile_definitions(project_files_bench PRIVATE VEXA_BENCH_PROGRAM_DIR="${VEXA_PROJECT_BENCH_DIR}")
vexa_bench_program(project_files_bench ${VEXA_PROJECT_BENCH_DIR}
  $<TARGET_FILE:znseries> $<TARGET_FILE:hostbench_communication> ${VEXA_MODULE_DIR}/znseries_2.2.1.vsk)
add_dependencies(project_files_bench_program znseries hostbench_communication vexa_skins)
