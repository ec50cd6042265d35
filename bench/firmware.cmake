# SPDX-License-Identifier: Apache-2.0
# The firmware update against the simulated loader on a pseudo-terminal, paced at a baud rate.
if(TARGET firmware_pty_peer)
  vexa_add_benchmark(firmware_update_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/firmwareUpdateBench.cpp
    LIBS flashtool_core firmware_pty_peer)
  target_include_directories(firmware_update_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/firmware)
endif()
