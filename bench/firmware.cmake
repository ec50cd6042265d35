# The firmware update against the simulated loader on a pseudo-terminal, paced at a baud rate.
if(TARGET firmware_pty_peer)
  vexa_add_benchmark(firmwareUpdateBench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmwareUpdate.cpp
    LIBS flashtool_core firmware_pty_peer)
  target_include_directories(firmwareUpdateBench PRIVATE ${PROJECT_SOURCE_DIR}/tests/firmware)
endif()
