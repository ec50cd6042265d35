# SPDX-License-Identifier: Apache-2.0
# The workspace soak: the host with the real modules on znsim with 254 processors behind a
# faulty line, with scripted edits, for as long as bench/workspace_soak.sh says.
if(TARGET rs485 AND TARGET znsim AND TARGET vexa_host)
  add_executable(workspace_soak ${CMAKE_CURRENT_LIST_DIR}/workspaceSoak.cpp)
  set_target_properties(workspace_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(workspace_soak PRIVATE vexa_host vexa_soak_window Qt6::Widgets Qt6::Test)
  target_compile_definitions(workspace_soak PRIVATE VEXA_DIST_DIR="${VEXA_DIST_DIR}")
  add_dependencies(workspace_soak vexa rs485 znsim znseries vexa_skins)
endif()
