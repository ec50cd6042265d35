# SPDX-License-Identifier: Apache-2.0
# The processor module: one instance's poll and buffer with every channel changed (also while its
# preset names are being learnt), its settings text saved and loaded (alone and as one device of
# a 254-device project), and the host's poll tick over 254 online znseries instances (a program
# folder of its own with the real znseries module and the idle communication module of the host
# benchmark).
set(VEXA_PROCESSOR_BENCH_DIR ${CMAKE_BINARY_DIR}/bench/processorprogram)
vexa_add_benchmark(processor_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/processorBench.cpp
  LIBS vexa_host vexa_znseries_core)
target_compile_definitions(processor_bench PRIVATE
  VEXA_PROCESSOR_BENCH_DIR="${VEXA_PROCESSOR_BENCH_DIR}" VEXA_MODULE_DIR="${VEXA_MODULE_DIR}")
add_dependencies(processor_bench znseries hostbench_communication vexa_skins)
add_custom_command(TARGET processor_bench POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXA_PROCESSOR_BENCH_DIR}/system/plugins
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:znseries> $<TARGET_FILE:hostbench_communication>
          ${VEXA_MODULE_DIR}/znseries_2.2.1.vsk ${VEXA_PROCESSOR_BENCH_DIR}/system/plugins/)
