# Refuses an arrow that points up or sideways between the application's rings, and a source below
# the shell that reads a network adapter, transport, limiter or endpoint table. It reads what the
# compiler read: the dependency list of every application object in Ninja's log, so no spelling of
# an include and no header in between can walk around it.
#
# Run with -DROOT=<source folder> -DBUILD=<Ninja build folder> -DNINJA=<ninja> and
# -DOBJECTS=<file naming the application's objects, one a line>. Prints every wrong arrow, one a
# line, and fails when there is one, when an object has no dependency list, or when it reads none.
#
# Rings, top to bottom; a folder may read its own files and any folder of a lower rank:
#   shell  >  features  >  pickers > design > format  >  context  >  bridge, platform  >  engine
# The features never read each other, nor do bridge and platform. Sources right in app/
# (main.cpp) sit above every ring. A header is checked through the objects of its own folder that
# read it, so every header an application object reads must be read by one of its own folder.
set(rank_shell 9)
foreach(feature keywords library research ratings optimizer appleads)
  set(rank_${feature} 8)
endforeach()
set(rank_pickers 7)
set(rank_design 6)
set(rank_format 5)
set(rank_context 4)
set(rank_bridge 3)
set(rank_platform 3)

set(network_wiring "^sources/(.*/)?(CurlTransport|HostRateLimiter|SourceEndpoints|[A-Za-z0-9_]*Adapter)\\.[^/]*$")

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}/app")
  message(FATAL_ERROR "The ring check has no file to read: \"${ROOT}\" holds no app/ folder.")
endif()
if(NOT EXISTS "${OBJECTS}" OR NOT EXISTS "${BUILD}/.ninja_deps")
  message(FATAL_ERROR "The ring check reads the compiler's dependency lists from Ninja's log: build with "
                      "-G Ninja first (no \"${BUILD}/.ninja_deps\" or no list of objects \"${OBJECTS}\").")
endif()
cmake_path(ABSOLUTE_PATH ROOT NORMALIZE)
cmake_path(ABSOLUTE_PATH BUILD NORMALIZE)

file(STRINGS "${OBJECTS}" objects)
set(targets "")
foreach(object IN LISTS objects)
  file(RELATIVE_PATH object "${BUILD}" "${object}")
  list(APPEND targets "${object}")
endforeach()
list(LENGTH targets object_count)
if(object_count EQUAL 0)
  message(FATAL_ERROR "The ring check has no object to read in ${OBJECTS}.")
endif()

set(listing "${BUILD}/app-rings-deps.txt")
execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t deps ${targets} OUTPUT_FILE "${listing}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja could not list the objects' dependencies.")
endif()

# Only the lines that can matter: each object's own line, and files of the project (absolute ones
# under the source or build folder, or relative to the build folder). System headers are left.
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" root_pattern "${ROOT}/")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" build_pattern "${BUILD}/")
file(STRINGS "${listing}" lines REGEX "^[^ ]|^    ([^/]|${root_pattern}|${build_pattern})")

# The path of a listed file relative to ROOT; empty when it lies outside.
function(project_path path out)
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${BUILD}/${path}")
  endif()
  cmake_path(NORMAL_PATH path)
  string(FIND "${path}" "${ROOT}/" at)
  if(at EQUAL 0)
    string(LENGTH "${ROOT}/" length)
    string(SUBSTRING "${path}" ${length} -1 path)
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(wrong 0)
set(unbuilt "")
set(checked 0)
set(source "")
set(from "")
set(read_by_own_folder "")
set(read_from_outside "")
set(expect_source FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*): (#deps [0-9]+, deps mtime [0-9]+ \\((VALID|STALE)\\)|deps not found)$")
    set(source "")
    set(from "")
    set(expect_source TRUE)
    if(NOT CMAKE_MATCH_3 STREQUAL "VALID")
      list(APPEND unbuilt "${CMAKE_MATCH_1}")
      set(expect_source FALSE)
    endif()
    continue()
  endif()
  string(SUBSTRING "${line}" 4 -1 path)
  project_path("${path}" file)
  if(expect_source)
    # The compiler lists the object's source first.
    set(expect_source FALSE)
    if(NOT file MATCHES "^app/([^/]+)/")
      continue() # a source above every ring, or one the build made (moc, resources)
    endif()
    set(source "${file}")
    set(from "${CMAKE_MATCH_1}")
    math(EXPR checked "${checked} + 1")
    if(NOT DEFINED rank_${from})
      message("${source}: the folder app/${from}/ belongs to no ring")
      math(EXPR wrong "${wrong} + 1")
      set(from "")
    endif()
    continue()
  endif()
  if(from STREQUAL "" OR file STREQUAL "")
    continue()
  endif()
  set(why "")
  if(file MATCHES "^app/([^/]+)/")
    set(to "${CMAKE_MATCH_1}")
    if(to STREQUAL from)
      list(APPEND read_by_own_folder "${file}")
    else()
      list(APPEND read_from_outside "${file}")
      if(NOT DEFINED rank_${to} OR NOT rank_${to} LESS rank_${from})
        set(why "app/${from}/ must not read app/${to}/")
      endif()
    endif()
  elseif(file MATCHES "^app/[^/]+$")
    set(why "app/${from}/ must not read a file that sits above every ring")
  elseif(NOT from STREQUAL "shell" AND file MATCHES "${network_wiring}")
    set(why "only the shell wires the network")
  endif()
  if(why)
    message("${source}: ${why} (${file})")
    math(EXPR wrong "${wrong} + 1")
  endif()
endforeach()

if(unbuilt)
  list(JOIN unbuilt "\n  " unbuilt_text)
  message(FATAL_ERROR "The ring check has no current dependency list for these objects; build them first:\n"
                      "  ${unbuilt_text}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "The ring check read no object of a source under ${ROOT}/app.")
endif()

# A header read only by higher rings would have its own arrows checked by nobody.
list(REMOVE_DUPLICATES read_from_outside)
list(REMOVE_DUPLICATES read_by_own_folder)
list(REMOVE_ITEM read_from_outside ${read_by_own_folder})
foreach(file IN LISTS read_from_outside)
  string(REGEX MATCH "^app/[^/]+/" folder "${file}")
  message("${file}: no object of ${folder} reads it, so what it reads goes unchecked")
  math(EXPR wrong "${wrong} + 1")
endforeach()

if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} arrow(s) break the application's rings.")
endif()
message(STATUS "The application's rings hold over ${checked} objects.")
