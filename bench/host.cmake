# Host benchmark: a program folder of its own with two idle modules.
set(VEXA_BENCH_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bench/hostprogram)
foreach(kind device communication)
  add_library(hostbench_${kind} MODULE ${CMAKE_CURRENT_LIST_DIR}/hostBenchModule.cpp)
  set_target_properties(hostbench_${kind} PROPERTIES
    PREFIX "" OUTPUT_NAME bench_${kind}
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_BENCH_PROGRAM_DIR}/system/plugins
    CXX_VISIBILITY_PRESET hidden)
  target_link_libraries(hostbench_${kind} PRIVATE vexa_module_interface)
endforeach()
target_compile_definitions(hostbench_device PRIVATE BENCH_KIND="device" BENCH_NAME="znseries")
target_compile_definitions(hostbench_communication PRIVATE BENCH_KIND="communication" BENCH_NAME="rs485")

vexa_add_benchmark(host_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostBench.cpp LIBS vexa_host)
target_compile_definitions(host_bench PRIVATE VEXA_BENCH_PROGRAM_DIR="${VEXA_BENCH_PROGRAM_DIR}")
add_dependencies(host_bench hostbench_device hostbench_communication)
