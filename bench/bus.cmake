# Bus throughput: rs485 against znsim at 115200 and 38400 baud, adapter latency timer 1 and 16 ms.
if(TARGET rs485 AND TARGET znsim)
  vexa_add_benchmark(bus_throughput
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/busThroughput.cpp ${CMAKE_SOURCE_DIR}/tests/bus/simProcess.cpp
    LIBS vexa_platform vexa_module_interface Qt6::Core)
  target_include_directories(bus_throughput PRIVATE ${CMAKE_SOURCE_DIR}/tests/bus)
  target_compile_definitions(bus_throughput PRIVATE
    VEXA_DIST_DIR="${VEXA_DIST_DIR}" VEXA_MODULE_DIR="${VEXA_MODULE_DIR}")
  add_dependencies(bus_throughput rs485 znsim)
endif()

# The same through the host: a scan of IDs 17 to 64 started as the scan window does.
if(TARGET rs485 AND TARGET znsim AND TARGET vexa_host)
  vexa_add_benchmark(bus_host_scan
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/busHostScan.cpp ${CMAKE_SOURCE_DIR}/tests/bus/simProcess.cpp
    LIBS vexa_host Qt6::Widgets)
  # Its own main(): the host needs the application object around it.
  set_property(TARGET bus_host_scan PROPERTY LINK_LIBRARIES vexa_host Qt6::Widgets benchmark::benchmark)
  target_include_directories(bus_host_scan PRIVATE ${CMAKE_SOURCE_DIR}/tests/bus)
  target_compile_definitions(bus_host_scan PRIVATE VEXA_DIST_DIR="${VEXA_DIST_DIR}")
  add_dependencies(bus_host_scan vexa rs485 znsim)
  if(TARGET znseries)
    add_dependencies(bus_host_scan znseries)
  endif()
endif()

# From a fader move in the host's window to the record's last byte on znsim's wire.
if(TARGET rs485 AND TARGET znsim AND TARGET vexa_host)
  vexa_add_benchmark(bus_fader_latency
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/busFaderLatency.cpp ${CMAKE_SOURCE_DIR}/tests/bus/simProcess.cpp
    LIBS vexa_host Qt6::Widgets Qt6::Test)
  set_property(TARGET bus_fader_latency PROPERTY LINK_LIBRARIES vexa_host Qt6::Widgets Qt6::Test benchmark::benchmark)
  target_include_directories(bus_fader_latency PRIVATE ${CMAKE_SOURCE_DIR}/tests/bus)
  target_compile_definitions(bus_fader_latency PRIVATE VEXA_DIST_DIR="${VEXA_DIST_DIR}")
  add_dependencies(bus_fader_latency vexa rs485 znsim)
  if(TARGET znseries)
    add_dependencies(bus_fader_latency znseries)
  endif()
endif()
