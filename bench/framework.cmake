# SPDX-License-Identifier: Apache-2.0
# Device-module framework: message text, reply parsing, parameter encoder.
vexa_add_benchmark(framework_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frameworkBench.cpp
  LIBS vexa_framework)
