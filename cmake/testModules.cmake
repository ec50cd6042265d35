# SPDX-License-Identifier: Apache-2.0
# The host's test modules: one source (tests/host/testModule.cpp) built with different
# definitions, every call recorded in one shared library (testRecorder). The host tests and the
# host's fuzz target compose module folders from them; a build makes only those its targets use.
set(VEXA_TEST_MODULE_DIR ${CMAKE_BINARY_DIR}/tests/modules)
set(VEXA_TEST_MODULE_SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/host)

add_library(vexa_test_recorder SHARED ${VEXA_TEST_MODULE_SOURCE_DIR}/testRecorder.cpp)
target_link_libraries(vexa_test_recorder PUBLIC vexa_module_interface)
target_include_directories(vexa_test_recorder PUBLIC ${VEXA_TEST_MODULE_SOURCE_DIR})
set_target_properties(vexa_test_recorder PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VEXA_TEST_MODULE_DIR})

set(VEXA_TEST_MODULES "")
# vexa_test_module(<label> KIND k NAME n VERSION a.b.c [INIT r] [SUPPORT "0310=name,..."] [FLAGS ...])
function(vexa_test_module label)
  cmake_parse_arguments(M "" "KIND;NAME;VERSION;INIT;SUPPORT" "FLAGS" ${ARGN})
  if(NOT DEFINED M_INIT)
    set(M_INIT 1)
  endif()
  string(REPLACE "." ";" parts ${M_VERSION})
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 build)
  set(target testmodule_${label})
  add_library(${target} MODULE ${VEXA_TEST_MODULE_SOURCE_DIR}/testModule.cpp)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${label}
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_TEST_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden
    AUTOMOC OFF
    EXCLUDE_FROM_ALL ON)
  target_link_libraries(${target} PRIVATE vexa_test_recorder)
  target_compile_definitions(${target} PRIVATE
    TM_LABEL="${label}" TM_KIND="${M_KIND}" TM_NAME="${M_NAME}"
    TM_MAJOR=${major} TM_MINOR=${minor} TM_BUILD=${build} TM_INIT=${M_INIT} ${M_FLAGS})
  if(DEFINED M_SUPPORT)
    target_compile_definitions(${target} PRIVATE TM_SUPPORT="${M_SUPPORT}")
  endif()
  set(VEXA_TEST_MODULES ${VEXA_TEST_MODULES} ${target} PARENT_SCOPE)
endfunction()

vexa_test_module(rs485_223 KIND communication NAME rs485 VERSION 2.2.3)
vexa_test_module(rs485_224 KIND communication NAME rs485 VERSION 2.2.4)
vexa_test_module(rs485_scan KIND communication NAME rs485 VERSION 2.2.3 FLAGS TM_SCAN_STATE)
vexa_test_module(tcpbus_100 KIND communication NAME tcpbus VERSION 2.0.0)
vexa_test_module(rs485_noinit KIND communication NAME rs485 VERSION 2.2.3 FLAGS TM_NO_COMM_INIT)
vexa_test_module(zn_221 KIND device NAME znseries VERSION 2.2.1 SUPPORT "0310=ZN-2600,0420=ZN-800")
vexa_test_module(zn_230 KIND device NAME znseries VERSION 2.3.0 SUPPORT "0310=ZN-2600,0420=ZN-800")
vexa_test_module(zn_300 KIND device NAME znseries VERSION 3.0.0 SUPPORT "0310=ZN-3600")
vexa_test_module(legacy_180 KIND device NAME legacy VERSION 1.8.0 SUPPORT "0310=ZN-1600")
vexa_test_module(old_17255 KIND device NAME oldmod VERSION 1.7.255 SUPPORT "0500=OLD")
vexa_test_module(noinit_230 KIND device NAME sleepy VERSION 2.3.0 INIT 0 SUPPORT "0600=SLEEPY")
vexa_test_module(null_223 KIND device NAME null VERSION 2.2.3)
vexa_test_module(octa_223 KIND vdevice NAME octalink VERSION 2.2.3)
vexa_test_module(duo_223 KIND vdevice NAME duolink VERSION 2.2.3 FLAGS TM_NO_OPTIONAL)
vexa_test_module(bare_230 KIND device NAME bare VERSION 2.3.0 SUPPORT "0700=BARE" FLAGS TM_NO_OPTIONAL)
vexa_test_module(nosave_230 KIND device NAME nosave VERSION 2.3.0 SUPPORT "0310=NOSAVE" FLAGS TM_MISSING_REQUIRED)
vexa_test_module(noinfo KIND device NAME noinfo VERSION 2.3.0 FLAGS TM_NO_INFO)
vexa_test_module(liar_230 KIND device NAME liar VERSION 2.3.0 FLAGS TM_UNTERMINATED)
