# Writes the list of every file the viewer copied onto a delivery medium carries (cmake -P): the
# copy takes these and nothing else, so what a program writes into its folder at run time never
# travels. Each line: the file's place under the copy's program folder, a tab, and where the copy
# takes it from (absolute, or relative to the viewer's folder). Sorted, so a delivery made twice
# carries the same files.
#
#   PROGRAM       the viewer program
#   PROGRAM_COPY  the program as the medium gets it (without debugging information)
#   LAZY          "|"-separated files of the libraries the tree opens on first use (by soname)
#   MODULES       "|"-separated files of our modules (opened by file name)
#   PLUGIN_DIR    Qt's plugin folder; PLUGINS: "|"-separated plugin files under it
#   TRANSLATIONS  "|"-separated Qt translation files (left out when missing)
#   FONTS         "|"-separated files carried under fonts/ (a font and its licence)
#   DATA          the viewer's shipped data folder, which the build copies into the viewer's folder
#   BASE          the list of libraries taken from the receiving machine (cmake/viewerbase.txt)
#   OUTPUT        the list to write
#
# What the program, the plugins, and the libraries and modules the program can open, load is
# found with ldd. The libraries of BASE and everything they load stay out; the rest is carried
# under lib/, where the program's RPATH finds it. The program copy's search path is set to
# $ORIGIN/lib alone: the build's program also searches $ORIGIN/../modules, which in a copy run from
# a temporary folder would be a folder anyone may write.

cmake_minimum_required(VERSION 3.25)

foreach(_v PROGRAM PROGRAM_COPY PLUGIN_DIR BASE OUTPUT)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "viewermedia.cmake: ${_v} is not set")
  endif()
endforeach()
foreach(_v LAZY MODULES PLUGINS TRANSLATIONS FONTS DATA)
  string(REPLACE "|" ";" ${_v} "${${_v}}")
endforeach()
get_filename_component(_viewer_dir "${PROGRAM}" DIRECTORY)

# The name of a library before ".so" ("libQt6Core" of "libQt6Core.so.6").
function(_stem var name)
  string(REGEX REPLACE "\\.so(\\..*)?$" "" _s "${name}")
  set(${var} "${_s}" PARENT_SCOPE)
endfunction()

# The base list as one regular expression over stems.
file(STRINGS "${BASE}" _base_lines)
set(_base_patterns "")
foreach(_line IN LISTS _base_lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "([][+.^$()\\|?{}])" "\\\\\\1" _re "${_line}")
  string(REPLACE "*" ".*" _re "${_re}")
  list(APPEND _base_patterns "${_re}")
endforeach()
list(JOIN _base_patterns "|" _base_re)
set(_base_re "^(${_base_re})$")

# ldd of a file: sets <prefix>_NAMES and, for each name, <prefix>_AT_<name> to its path.
function(_ldd prefix file)
  # As the loader finds them on a plain start: no library path of the building shell.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ldd "${file}"
    OUTPUT_VARIABLE _out RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "ldd ${file}: ${_err}")
  endif()
  string(REPLACE "\n" ";" _lines "${_out}")
  set(_names "")
  foreach(_l IN LISTS _lines)
    if(_l MATCHES "^[ \t]*([^ \t]+) => not found")
      message(FATAL_ERROR "${file} needs ${CMAKE_MATCH_1}, which is not installed")
    elseif(_l MATCHES "^[ \t]*([^ \t]+) => ([^ \t]+) \\(")
      set(_n "${CMAKE_MATCH_1}")
      set(_p "${CMAKE_MATCH_2}")
    elseif(_l MATCHES "^[ \t]*(/[^ \t]+) \\(")
      set(_p "${CMAKE_MATCH_1}")
      get_filename_component(_n "${_p}" NAME)
    else()
      continue()
    endif()
    list(APPEND _names "${_n}")
    set(${prefix}_AT_${_n} "${_p}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_NAMES "${_names}" PARENT_SCOPE)
endfunction()

# The roots: the program, the plugins, and what the program opens by name.
# (A name may follow other printable bytes in the program's data.)
file(STRINGS "${PROGRAM}" _strings REGEX "lib[-A-Za-z0-9_+]+\\.so")
set(_named "")
foreach(_s IN LISTS _strings)
  string(REGEX MATCHALL "lib[-A-Za-z0-9_+]+\\.so(\\.[0-9]+)*" _found "${_s}")
  list(APPEND _named ${_found})
endforeach()
get_filename_component(_name "${PROGRAM}" NAME)
file(RELATIVE_PATH _rel "${_viewer_dir}" "${PROGRAM_COPY}")
set(_entries "${_name}\t${_rel}")
set(_lazy "")
set(_roots "${PROGRAM}")
foreach(_p IN LISTS PLUGINS)
  if(NOT EXISTS "${PLUGIN_DIR}/${_p}")
    message(FATAL_ERROR "The Qt plugin ${PLUGIN_DIR}/${_p} is not installed")
  endif()
  list(APPEND _roots "${PLUGIN_DIR}/${_p}")
  list(APPEND _entries "plugins/${_p}\t${PLUGIN_DIR}/${_p}")
endforeach()
foreach(_f IN LISTS LAZY)
  file(STRINGS "${_f}" _dummy LIMIT_COUNT 1)  # fails loudly when missing
  file(REAL_PATH "${_f}" _real)
  get_filename_component(_dir "${_real}" DIRECTORY)
  get_filename_component(_name "${_real}" NAME)
  string(REGEX MATCH "^lib[^.]+\\.so\\.[0-9]+" _soname "${_name}")
  if(_soname IN_LIST _named)
    list(APPEND _roots "${_dir}/${_soname}")
    list(APPEND _lazy "${_soname}")
    set(_AT_${_soname} "${_dir}/${_soname}")
  endif()
endforeach()
foreach(_f IN LISTS MODULES)
  get_filename_component(_name "${_f}" NAME)
  if(_name IN_LIST _named)
    list(APPEND _roots "${_f}")
    file(RELATIVE_PATH _rel "${_viewer_dir}" "${_f}")
    list(APPEND _entries "lib/${_name}\t${_rel}")
  endif()
endforeach()
foreach(_f IN LISTS TRANSLATIONS)
  if(EXISTS "${_f}")
    get_filename_component(_name "${_f}" NAME)
    list(APPEND _entries "translations/${_name}\t${_f}")
  endif()
endforeach()

foreach(_f IN LISTS FONTS)
  if(NOT EXISTS "${_f}")
    message(FATAL_ERROR "${_f}, carried in the viewer's copy, is missing")
  endif()
  get_filename_component(_name "${_f}" NAME)
  list(APPEND _entries "fonts/${_name}\t${_f}")
endforeach()

# The shipped data, at the same place under the copy as under the viewer's folder.
foreach(_d IN LISTS DATA)
  file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_d}" "${_d}/*")
  foreach(_f IN LISTS _files)
    list(APPEND _entries "${_f}\t${_f}")
  endforeach()
endforeach()

# Everything the roots load, and what the base libraries among it load.
set(_loaded "")
foreach(_r IN LISTS _roots)
  _ldd(_L "${_r}")
  foreach(_n IN LISTS _L_NAMES)
    set(_AT_${_n} "${_L_AT_${_n}}")
  endforeach()
  list(APPEND _loaded ${_L_NAMES})
endforeach()
# A library opened by name is loaded too (ldd lists only what it loads).
list(APPEND _loaded ${_lazy})
list(REMOVE_DUPLICATES _loaded)
set(_machine "")
foreach(_n IN LISTS _loaded)
  _stem(_s "${_n}")
  if(_s MATCHES "${_base_re}" OR _n MATCHES "^linux-vdso")
    list(APPEND _machine "${_n}")
    if(NOT _n MATCHES "^linux-vdso")
      _ldd(_B "${_AT_${_n}}")
      list(APPEND _machine ${_B_NAMES})
    endif()
  endif()
endforeach()
foreach(_n IN LISTS _loaded)
  if(NOT _n IN_LIST _machine)
    list(APPEND _entries "lib/${_n}\t${_AT_${_n}}")
  endif()
endforeach()

# Only the copy's own lib/ is searched (the new path must not be longer than the old one).
file(RPATH_SET FILE "${PROGRAM_COPY}" NEW_RPATH "$ORIGIN/lib")

list(REMOVE_DUPLICATES _entries)
list(SORT _entries)
list(JOIN _entries "\n" _text)
set(_text "${_text}\n")
set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
