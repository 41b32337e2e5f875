# Refuses an include that points up or sideways between the application's rings, and a feature
# that wires the network itself. Run with -DROOT=<source folder>; prints every wrong arrow and
# fails when there is one.
#
# Rings, top to bottom; a folder may include its own files and any folder of a lower rank:
#   shell  >  features  >  pickers > design > format  >  context  >  bridge, platform  >  engine
# The features never include each other, nor do bridge and platform.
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

# Sources below the shell ask the engine for services; building adapters, transports, limiters or
# endpoints is the composition root's work.
set(network_wiring "sources/(CurlTransport|HostRateLimiter|SourceEndpoints|[A-Za-z]*Adapter)\\.hpp")

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/app/*.hpp" "${ROOT}/app/*.cpp")
set(wrong "")
foreach(file IN LISTS files)
  if(NOT file MATCHES "^app/([a-z]+)/")
    continue() # app/main.cpp sits above every ring
  endif()
  set(from "${CMAKE_MATCH_1}")
  if(NOT DEFINED rank_${from})
    list(APPEND wrong "${file}: the folder app/${from}/ belongs to no ring")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "include[ \t]*[<\"]app/([a-z]+)/")
      set(to "${CMAKE_MATCH_1}")
      if(to STREQUAL from)
        continue()
      endif()
      if(NOT DEFINED rank_${to} OR NOT rank_${to} LESS rank_${from})
        list(APPEND wrong "${file}: app/${from}/ must not include app/${to}/ (${line})")
      endif()
    elseif(NOT from STREQUAL "shell" AND line MATCHES "${network_wiring}")
      list(APPEND wrong "${file}: only the shell wires the network (${line})")
    endif()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "Includes that break the application's rings:\n${text}")
endif()
list(LENGTH files count)
message(STATUS "The application's rings hold over ${count} files.")
