# SPDX-License-Identifier: Apache-2.0
# The yardstick of start-up time and memory: a bare Qt main window (bench/run.sh).
add_executable(bare_main_window ${CMAKE_CURRENT_LIST_DIR}/bareMainWindow.cpp)
set_target_properties(bare_main_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_include_directories(bare_main_window PRIVATE ${CMAKE_SOURCE_DIR}/platform)
target_link_libraries(bare_main_window PRIVATE Qt6::Widgets)
