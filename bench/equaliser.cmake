# SPDX-License-Identifier: Apache-2.0
# The equaliser and its graph: a curve recomputation for both channels, and a band fader move
# of a processor instance with the graph redrawn on the update tick.
vexa_add_benchmark(equaliser_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/equaliserBench.cpp ${CMAKE_CURRENT_LIST_DIR}/qtBenchMain.cpp
  LIBS vexa_znseries_core)
target_compile_definitions(equaliser_bench PRIVATE VEXA_MODULE_DIR="${VEXA_MODULE_DIR}")
add_dependencies(equaliser_bench vexa_skins)
