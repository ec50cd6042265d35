# SPDX-License-Identifier: Apache-2.0
# Control layers and block windows: a knob redrawn while dragged, a whole block window repainted.
vexa_add_benchmark(widgets_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/widgetsBench.cpp ${CMAKE_CURRENT_LIST_DIR}/qtBenchMain.cpp LIBS vexa_widgets Qt6::Widgets)
