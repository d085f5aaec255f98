# Precompiled Qt headers, shared by every library (tessel_pch) and every test (tessel_testpch).
set(TESSEL_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Concurrent)
file(WRITE ${CMAKE_BINARY_DIR}/pch/pch.cpp "// precompiled headers\n")
add_library(tessel_pch STATIC ${CMAKE_BINARY_DIR}/pch/pch.cpp)
target_link_libraries(tessel_pch PUBLIC ${TESSEL_QT_LIBS})
target_compile_options(tessel_pch PRIVATE -Wall -Wextra -Wno-unused-parameter)
target_precompile_headers(tessel_pch PRIVATE
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <vector> <string> <memory> <functional>)
add_library(tessel_testpch STATIC ${CMAKE_BINARY_DIR}/pch/pch.cpp)
target_link_libraries(tessel_testpch PUBLIC ${TESSEL_QT_LIBS} GTest::gtest GTest::gmock)
target_compile_options(tessel_testpch PRIVATE -Wall -Wextra -Wno-unused-parameter)
target_precompile_headers(tessel_testpch PRIVATE
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <gtest/gtest.h> <gmock/gmock.h> <vector> <string>)

# Shared helpers for the project's targets.

# Warnings of every target of the project: libraries, tests, programs, tools and benchmarks.
set(TESSEL_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# tessel_library(NAME SOURCES... [DEPS ...])
#   One static library per src/ folder, named tessel_<name>.
function(tessel_library name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_library(tessel_${name} STATIC ${T_SOURCES})
  target_include_directories(tessel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tessel_${name} PUBLIC ${T_DEPS})
  target_compile_options(tessel_${name} PRIVATE ${TESSEL_WARNINGS})
  target_precompile_headers(tessel_${name} REUSE_FROM tessel_pch)
endfunction()

# tessel_test(NAME LABEL SOURCES... [DEPS ...])
#   A GoogleTest executable registered with CTest under its folder's name as label.
#   Runs offscreen, with XDG folders pointed at a temporary folder by the test main.
#   QTEST links Qt Test (QSignalSpy, QTest::mouseClick); such a test compiles its own headers.
function(tessel_test name label)
  cmake_parse_arguments(T "QTEST" "" "SOURCES;DEPS" ${ARGN})
  # The label is the test's folder, so "ctest -L <folder>" finds the folder's tests.
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT label STREQUAL _folder)
    message(FATAL_ERROR "tessel_test(${name}): label '${label}' must be the folder name '${_folder}'")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tessel_testmain ${T_DEPS})
  target_compile_options(${name} PRIVATE ${TESSEL_WARNINGS})
  if(T_QTEST)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  else()
    target_precompile_headers(${name} REUSE_FROM tessel_testpch)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESSEL_BIN_DIR=${TESSEL_BIN_DIR}"
    TIMEOUT 300)
endfunction()

# tessel_copy_data(TARGET SRC_DIR DEST_DIR): copies a data folder beside an executable.
function(tessel_copy_data target src dest)
  if(EXISTS ${src})
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${src}/*)
    set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.stamp)
    add_custom_command(OUTPUT ${_stamp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dest}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${src} ${dest}
      COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
      DEPENDS ${_files} VERBATIM)
    add_custom_target(${target}_data ALL DEPENDS ${_stamp})
    add_dependencies(${target} ${target}_data)
  endif()
endfunction()
