# SPDX-License-Identifier: Apache-2.0
# The delay, crossover and dynamics windows: a knob drag of each with its redraw.
vexa_add_benchmark(blocks_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/blocksBench.cpp ${CMAKE_CURRENT_LIST_DIR}/qtBenchMain.cpp
  LIBS vexa_znseries_core)
target_compile_definitions(blocks_bench PRIVATE VEXA_MODULE_DIR="${VEXA_MODULE_DIR}")
add_dependencies(blocks_bench vexa_skins)
