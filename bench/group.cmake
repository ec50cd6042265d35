# SPDX-License-Identifier: Apache-2.0
# The group modules: the host's poll tick in the worst case the limits allow (250 online
# znseries processors and 4 octalink groups, each with all 64 sends set and changes pending on
# every tick), over a program folder of its own with the idle communication module of the host
# benchmark; and, for comparison, one group's whole text loaded into every processor.
set(VEXA_GROUP_BENCH_DIR ${CMAKE_BINARY_DIR}/bench/groupprogram)
vexa_add_benchmark(group_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/groupBench.cpp
  LIBS vexa_host vexa_framework Qt6::Test)
target_compile_definitions(group_bench PRIVATE VEXA_GROUP_BENCH_DIR="${VEXA_GROUP_BENCH_DIR}")
vexa_bench_program(group_bench ${VEXA_GROUP_BENCH_DIR}
  $<TARGET_FILE:znseries> $<TARGET_FILE:octalink> $<TARGET_FILE:hostbench_communication>
  ${VEXA_MODULE_DIR}/znseries_2.2.1.vsk ${VEXA_MODULE_DIR}/octalink_2.2.0.vsk)
add_dependencies(group_bench_program znseries octalink hostbench_communication vexa_skins)

# The group's settings text: DEVICE_SAVE and DEVICE_LOAD of an octalink with all 64 sends set
# and every band filled.
vexa_add_benchmark(group_settings_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/groupSettingsBench.cpp ${CMAKE_CURRENT_LIST_DIR}/qtBenchMain.cpp
  LIBS vexa_group_core)
target_compile_definitions(group_settings_bench PRIVATE VEXA_MODULE_DIR="${VEXA_MODULE_DIR}")
add_dependencies(group_settings_bench vexa_skins)
