# SPDX-License-Identifier: Apache-2.0
# Bus throughput: rs485 against znsim at 115200 and 38400 baud, adapter latency timer 1 and 16 ms.
if(TARGET rs485 AND TARGET znsim)
  vexa_add_benchmark(bus_throughput
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/busThroughput.cpp
    LIBS vexa_platform vexa_module_interface vexa_sim_process Qt6::Widgets)
  target_compile_definitions(bus_throughput PRIVATE
    VEXA_DIST_DIR="${VEXA_DIST_DIR}" VEXA_MODULE_DIR="${VEXA_MODULE_DIR}")
  add_dependencies(bus_throughput rs485 znsim)
endif()

# A bus benchmark around an in-process host with the real modules; its own main(), as the host
# needs the application object around it.
function(vexa_bus_host_benchmark name source)
  vexa_add_benchmark(${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${source}
    LIBS vexa_host vexa_sim_process Qt6::Widgets Qt6::Test)
  set_property(TARGET ${name} PROPERTY LINK_LIBRARIES vexa_host vexa_sim_process Qt6::Widgets Qt6::Test
    benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE VEXA_DIST_DIR="${VEXA_DIST_DIR}")
  add_dependencies(${name} vexa rs485 znsim)
  if(TARGET znseries)
    add_dependencies(${name} znseries)
  endif()
endfunction()

if(TARGET rs485 AND TARGET znsim AND TARGET vexa_host)
  # A scan of IDs 17 to 64 started as the scan window does.
  vexa_bus_host_benchmark(bus_host_scan busHostScan.cpp)
  # From a fader move in the host's window to the record's last byte on znsim's wire.
  vexa_bus_host_benchmark(bus_fader_latency busFaderLatency.cpp)
endif()
