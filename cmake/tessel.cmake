# Shared helpers for the project's targets: the library table, precompiled headers, libraries,
# tests and data copies.

# Compile options of every target of the project (libraries, programs, tests, tools, benchmarks):
# set here once, for the directories added after this file is included.
set(TESSEL_WARNINGS -Wall -Wextra)
add_compile_options(${TESSEL_WARNINGS})
set(TESSEL_QT_LOGIC Qt6::Core Qt6::Gui)
set(TESSEL_QT_UI ${TESSEL_QT_LOGIC} Qt6::Widgets Qt6::PrintSupport)

# --- The library table (cmake/layers.txt) ---------------------------------------------------
# Sets TESSEL_LIBS (low to high), TESSEL_KIND_<lib> and TESSEL_USES_<lib>; refuses a use of a
# library that is not above, an unknown kind, a src/ folder missing from the table and a table
# entry without its folder.
set(TESSEL_LAYERS_FILE ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TESSEL_LAYERS_FILE})
file(STRINGS ${TESSEL_LAYERS_FILE} _layer_lines)
set(TESSEL_LIBS "")
foreach(_line IN LISTS _layer_lines)
  string(REGEX REPLACE "#.*$" "" _line "${_line}")
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" _words "${_line}")
  list(POP_FRONT _words _name _kind)
  if(NOT _kind MATCHES "^(logic|ui)$")
    message(FATAL_ERROR "cmake/layers.txt: ${_name} has kind '${_kind}' (logic or ui)")
  endif()
  foreach(_use IN LISTS _words)
    if(NOT _use IN_LIST TESSEL_LIBS)
      message(FATAL_ERROR "cmake/layers.txt: ${_name} uses ${_use}, which is not listed above it")
    endif()
    if(_kind STREQUAL "logic" AND TESSEL_KIND_${_use} STREQUAL "ui")
      message(FATAL_ERROR "cmake/layers.txt: logic library ${_name} uses the ui library ${_use}")
    endif()
  endforeach()
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${_name}/CMakeLists.txt)
    message(FATAL_ERROR "cmake/layers.txt lists ${_name}, but src/${_name}/CMakeLists.txt does not exist")
  endif()
  list(APPEND TESSEL_LIBS ${_name})
  set(TESSEL_KIND_${_name} ${_kind})
  set(TESSEL_USES_${_name} ${_words})
endforeach()
file(GLOB _src_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*)
foreach(_dir IN LISTS _src_dirs)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${_dir} AND NOT _dir IN_LIST TESSEL_LIBS)
    message(FATAL_ERROR "src/${_dir} is not in cmake/layers.txt: add it with its kind and uses")
  endif()
endforeach()

# --- Precompiled headers --------------------------------------------------------------------
# Logic libraries and their tests see QtCore/QtGui only; screens see QtWidgets too. The
# libraries' headers are built with QT_NO_CAST_FROM_ASCII, as the libraries are (it changes
# QString's header).
file(WRITE ${CMAKE_BINARY_DIR}/pch/pch.cpp "// precompiled headers\n")
set(_pch_std <vector> <string> <memory> <functional>)
add_library(tessel_pch_logic STATIC ${CMAKE_BINARY_DIR}/pch/pch.cpp)
target_link_libraries(tessel_pch_logic PUBLIC ${TESSEL_QT_LOGIC})
target_compile_definitions(tessel_pch_logic PRIVATE QT_NO_CAST_FROM_ASCII)
target_precompile_headers(tessel_pch_logic PRIVATE <QtCore/QtCore> <QtGui/QtGui> ${_pch_std})
add_library(tessel_pch_ui STATIC ${CMAKE_BINARY_DIR}/pch/pch.cpp)
target_link_libraries(tessel_pch_ui PUBLIC ${TESSEL_QT_UI})
target_compile_definitions(tessel_pch_ui PRIVATE QT_NO_CAST_FROM_ASCII)
target_precompile_headers(tessel_pch_ui PRIVATE <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> ${_pch_std})
add_library(tessel_testpch_logic STATIC ${CMAKE_BINARY_DIR}/pch/pch.cpp)
target_link_libraries(tessel_testpch_logic PUBLIC ${TESSEL_QT_LOGIC} GTest::gtest GTest::gmock)
target_precompile_headers(tessel_testpch_logic PRIVATE
  <QtCore/QtCore> <QtGui/QtGui> <gtest/gtest.h> <gmock/gmock.h> <vector> <string>)
add_library(tessel_testpch_ui STATIC ${CMAKE_BINARY_DIR}/pch/pch.cpp)
target_link_libraries(tessel_testpch_ui PUBLIC ${TESSEL_QT_UI} GTest::gtest GTest::gmock)
target_precompile_headers(tessel_testpch_ui PRIVATE
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <gtest/gtest.h> <gmock/gmock.h> <vector> <string>)

# tessel_library(NAME SOURCES... [EXTERNAL ...])
#   The library of src/NAME, named tessel_NAME, linked to the libraries the table lets it use,
#   to Qt by its kind and to the outside libraries named after EXTERNAL.
function(tessel_library name)
  cmake_parse_arguments(T "" "" "SOURCES;EXTERNAL" ${ARGN})
  if(NOT name IN_LIST TESSEL_LIBS)
    message(FATAL_ERROR "tessel_library(${name}): not in cmake/layers.txt")
  endif()
  add_library(tessel_${name} STATIC ${T_SOURCES})
  target_include_directories(tessel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  set(_uses "")
  foreach(_use IN LISTS TESSEL_USES_${name})
    list(APPEND _uses tessel_${_use})
  endforeach()
  # Every QString is made explicitly (QStringLiteral, QLatin1String, QLatin1Char), never cast
  # from a const char*; programs, tests and tools still allow the cast.
  target_compile_definitions(tessel_${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  if(TESSEL_KIND_${name} STREQUAL "logic")
    target_link_libraries(tessel_${name} PUBLIC ${_uses} ${TESSEL_QT_LOGIC} ${T_EXTERNAL})
    target_precompile_headers(tessel_${name} REUSE_FROM tessel_pch_logic)
  else()
    target_link_libraries(tessel_${name} PUBLIC ${_uses} ${TESSEL_QT_UI} ${T_EXTERNAL})
    target_precompile_headers(tessel_${name} REUSE_FROM tessel_pch_ui)
  endif()
endfunction()

# tessel_library_glob(NAME [EXTERNAL ...]): tessel_library over every .cpp and .h of the folder.
function(tessel_library_glob name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  tessel_library(${name} SOURCES ${_sources} ${ARGN})
endfunction()

# tessel_test(NAME LABEL SOURCES... [DEPS ...] [QTEST])
#   A GoogleTest executable registered with CTest under LABEL (the name of its tests/ folder).
#   Tests whose project libraries are all logic libraries run headless: a QGuiApplication and no
#   QtWidgets, not even in their precompiled header. Others start the widget application.
#   Both run offscreen, with XDG folders and HOME under a temporary folder (the test main).
#   QTEST links Qt Test (QSignalSpy, QTest::mouseClick); such a test compiles its own headers.
function(tessel_test name label)
  cmake_parse_arguments(T "QTEST" "" "SOURCES;DEPS" ${ARGN})
  set(_headless TRUE)
  foreach(_dep IN LISTS T_DEPS)
    if(_dep MATCHES "^tessel_(.*)$")
      set(_lib ${CMAKE_MATCH_1})
      if(_lib IN_LIST TESSEL_LIBS AND TESSEL_KIND_${_lib} STREQUAL "ui")
        set(_headless FALSE)
      endif()
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  if(_headless)
    target_link_libraries(${name} PRIVATE tessel_testmain_logic ${T_DEPS})
    set(_pch tessel_testpch_logic)
  else()
    target_link_libraries(${name} PRIVATE tessel_testmain ${T_DEPS})
    set(_pch tessel_testpch_ui)
  endif()
  if(T_QTEST)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  else()
    target_precompile_headers(${name} REUSE_FROM ${_pch})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${label}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESSEL_BIN_DIR=${TESSEL_BIN_DIR}"
    TIMEOUT 300)
endfunction()

# tessel_screen_tests(PREFIX LABEL [WINDOW_MANAGER] [TIMEOUT seconds] [ENV var=value...] COMMAND ...):
# the command once on a screen of each size the tours use, as ctest entries PREFIX_1024x768 and
# PREFIX_1280x1024; the size is in TESSEL_SCREEN_SIZE. The screen is offscreen, or with WINDOW_MANAGER
# a virtual X screen where openbox frames and places the windows (tests/support/underwm.sh; fails
# without it).
function(tessel_screen_tests prefix label)
  cmake_parse_arguments(S "WINDOW_MANAGER" "TIMEOUT" "ENV;COMMAND" ${ARGN})
  if(NOT S_TIMEOUT)
    set(S_TIMEOUT 300)
  endif()
  set(_command ${S_COMMAND})
  if(S_WINDOW_MANAGER)
    list(POP_FRONT _command _program)
    if(TARGET ${_program})
      set(_program $<TARGET_FILE:${_program}>)
    endif()
  endif()
  foreach(_size 1024x768 1280x1024)
    string(REPLACE "x" ";" _wh ${_size})
    list(GET _wh 0 _w)
    list(GET _wh 1 _h)
    set(_env "TESSEL_SCREEN_SIZE=${_size};TESSEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESSEL_BIN_DIR=${TESSEL_BIN_DIR}")
    list(APPEND _env ${S_ENV})
    if(S_WINDOW_MANAGER)
      add_test(NAME ${prefix}_${_size} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/underwm.sh ${_size} ${_program} ${_command})
    else()
      set(_config ${CMAKE_CURRENT_BINARY_DIR}/screen_${_size}.json)
      file(WRITE ${_config}
        "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":${_w},\"height\":${_h},\"logicalDpi\":96}]}")
      add_test(NAME ${prefix}_${_size} COMMAND ${_command})
      set(_env "QT_QPA_PLATFORM=offscreen:configfile=${_config};${_env}")
    endif()
    set_tests_properties(${prefix}_${_size} PROPERTIES LABELS ${label} TIMEOUT ${S_TIMEOUT} ENVIRONMENT "${_env}")
    # The long tours start first, so that a parallel run does not end waiting for them alone.
    if(S_TIMEOUT GREATER 300)
      set_tests_properties(${prefix}_${_size} PROPERTIES COST ${S_TIMEOUT})
    endif()
  endforeach()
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

# tessel_soname(VAR LIBRARY_FILE): VAR is the name the loader knows a shared library by
# (libfoo.so.N), for a library the code opens on its first call (platform/lazylibrary.h).
function(tessel_soname var file)
  file(REAL_PATH "${file}" _real)
  get_filename_component(_name "${_real}" NAME)
  if(NOT _name MATCHES "^(lib[^.]+\\.so\\.[0-9]+)")
    message(FATAL_ERROR "${file}: not a versioned shared library")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY TESSEL_LAZY_LIBRARIES "${_real}")
endfunction()

# tessel_module(TARGET OWNER SOURCES... LIBRARIES... DEFINE NAME)
#   A module of ours (a shared object opened on first use with plat::LazyLibrary) that links an
#   outside library the static library tessel_OWNER calls only through it. Written to
#   TESSEL_MODULE_DIR, where every executable of the tree finds it through its RUNPATH; the
#   owner knows its file name as the macro NAME and builds after it. Only the module's one
#   extern "C" entry is exported. The module looks for its own libraries beside itself, then
#   where the system keeps them: in the build tree that is the system's, in the viewer's copy
#   on a medium the copy's lib/ (the module's search path is its own, not the program's).
function(tessel_module target owner)
  cmake_parse_arguments(T "" "DEFINE" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${target} MODULE ${T_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII)
  target_link_libraries(${target} PRIVATE ${T_LIBRARIES})
  # A sanitized module leaves the sanitizer runtime's symbols to the program that opens it.
  if(NOT TESSEL_FUZZ)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${TESSEL_MODULE_DIR}"
    BUILD_RPATH "$ORIGIN" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_dependencies(tessel_${owner} ${target})
  target_compile_definitions(tessel_${owner} PRIVATE "${T_DEFINE}=\"$<TARGET_FILE_NAME:${target}>\"")
  set_property(GLOBAL APPEND PROPERTY TESSEL_MODULES ${target})
endfunction()

# tessel_program(TARGET DIR): a program written to DIR. Its first shared libraries are Qt's and
# the C++ library. At start the loader looks every symbol up in the libraries in the order the
# program names them, and nearly every look-up ends in those; named first, they spare each
# look-up a pass over the few others. A library the program's code does not call is not named
# (--as-needed): the code that opens one on its first call (platform/lazylibrary.h) spares the
# start its loading. The program finds the tree's modules relative to its own folder, so the
# bin folder can be moved whole.
function(tessel_program target dir)
  target_link_options(${target} PRIVATE "LINKER:--as-needed"
    "LINKER:--push-state,--no-as-needed"
    "$<TARGET_LINKER_FILE:Qt6::Widgets>" "$<TARGET_LINKER_FILE:Qt6::Gui>" "$<TARGET_LINKER_FILE:Qt6::Core>" -lstdc++
    "LINKER:--pop-state")
  file(RELATIVE_PATH _modules "${dir}" "${TESSEL_MODULE_DIR}")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}" BUILD_RPATH "$ORIGIN/${_modules}")
endfunction()

# tessel_media_program(TARGET PLUGINS... [FONTS files...] [DATA folder]): a program that the delivery
# copies onto its medium with the libraries it loads. Its search path is a DT_RPATH ending in
# $ORIGIN/lib, where the copy carries them: unlike a RUNPATH it also serves the libraries' own
# dependencies and the plugins Qt opens. In the build tree $ORIGIN/lib is absent and the system's
# libraries load. The list of every file the copy carries (cmake/viewermedia.cmake) is written
# beside the program as medialibs.txt; PLUGINS are Qt plugin files under Qt's plugin folder; FONTS
# are files carried in the copy's fonts/ (a font and its licence); DATA is the shipped data folder
# copied beside the program. The medium gets the program without its debugging information
# (bin/media/), a thirtieth of its size, searching only its own lib/.
function(tessel_media_program target)
  cmake_parse_arguments(M "" "DATA" "FONTS" ${ARGN})
  get_target_property(_rpath ${target} BUILD_RPATH)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "${_rpath};$ORIGIN/lib")
  target_link_options(${target} PRIVATE "LINKER:--disable-new-dtags")
  get_property(_lazy GLOBAL PROPERTY TESSEL_LAZY_LIBRARIES)
  get_property(_modules GLOBAL PROPERTY TESSEL_MODULES)
  set(_module_files "")
  foreach(_m IN LISTS _modules)
    list(APPEND _module_files "$<TARGET_FILE:${_m}>")
  endforeach()
  set(_plugin_dir "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
  set(_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_ja.qm")
  get_target_property(_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  set(_out "${_dir}/medialibs.txt")
  set(_stripped "${TESSEL_BIN_DIR}/media/$<TARGET_FILE_NAME:${target}>")
  list(JOIN _lazy "|" _lazy)
  list(JOIN M_UNPARSED_ARGUMENTS "|" _plugins)
  list(JOIN M_FONTS "|" _fonts)
  set(_data "")
  if(M_DATA)
    file(GLOB_RECURSE _data CONFIGURE_DEPENDS "${M_DATA}/*")
  endif()
  if(CMAKE_STRIP)
    set(_copy ${CMAKE_STRIP} --strip-debug -o "${_stripped}" "$<TARGET_FILE:${target}>")
  else()
    set(_copy ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${_stripped}")
  endif()
  add_custom_command(OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TESSEL_BIN_DIR}/media"
    COMMAND ${_copy}
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${target}>" "-DPROGRAM_COPY=${_stripped}" "-DLAZY=${_lazy}"
      "-DMODULES=$<JOIN:${_module_files},|>" "-DPLUGIN_DIR=${_plugin_dir}" "-DPLUGINS=${_plugins}"
      "-DTRANSLATIONS=${_translations}" "-DFONTS=${_fonts}" "-DDATA=${M_DATA}"
      "-DBASE=${CMAKE_SOURCE_DIR}/cmake/viewerbase.txt"
      "-DOUTPUT=${_out}" -P ${CMAKE_SOURCE_DIR}/cmake/viewermedia.cmake
    DEPENDS ${target} ${_modules} ${M_FONTS} ${_data} ${CMAKE_SOURCE_DIR}/cmake/viewermedia.cmake
      ${CMAKE_SOURCE_DIR}/cmake/viewerbase.txt
    VERBATIM)
  add_custom_target(${target}_medialibs ALL DEPENDS "${_out}")
endfunction()
