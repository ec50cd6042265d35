# Bus throughput: rs485 against znsim at 115200 and 38400 baud.
if(TARGET rs485 AND TARGET znsim)
  vexa_add_benchmark(bus_throughput
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/busThroughput.cpp ${CMAKE_SOURCE_DIR}/tests/bus/simProcess.cpp
    LIBS vexa_platform vexa_module_interface Qt6::Core)
  target_include_directories(bus_throughput PRIVATE ${CMAKE_SOURCE_DIR}/tests/bus)
  target_compile_definitions(bus_throughput PRIVATE
    VEXA_DIST_DIR="${VEXA_DIST_DIR}" VEXA_PLUGIN_DIR="${VEXA_PLUGIN_DIR}")
  add_dependencies(bus_throughput rs485 znsim)
endif()
