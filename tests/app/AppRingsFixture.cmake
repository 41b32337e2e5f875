# The ring check refuses each wrong arrow planted in the fixture tree, by name, and nothing else
# there, whatever the spelling of the include and whichever header it comes through; and it refuses
# a root that holds no application file instead of passing over none.
# Run with -DCHECK=<CheckAppRings.cmake> -DFIXTURE=<the fixture tree's root> -DWORK=<scratch folder>
# -DCXX=<C++ compiler> -DNINJA=<ninja>.
set(expected
  "app/design/Card.cpp: app/design/ must not read app/keywords/ (app/keywords/KeywordsModel.hpp)"
  "app/format/Dates.cpp: app/format/ must not read a file that sits above every ring (app/Version.hpp)"
  "app/keyword_tools/Tool.cpp: the folder app/keyword_tools/ belongs to no ring"
  "app/keywords/CommentedInclude.cpp: app/keywords/ must not read app/shell/ (app/shell/MainWindow.hpp)"
  "app/keywords/DigraphInclude.cpp: app/keywords/ must not read app/shell/ (app/shell/MainWindow.hpp)"
  "app/keywords/ImportedHeader.cpp: app/keywords/ must not read app/library/ (app/library/Sidebar.hpp)"
  "app/keywords/KeywordsView.cpp: app/keywords/ must not read app/library/ (app/library/Sidebar.hpp)"
  "app/keywords/KeywordsView.cpp: app/keywords/ must not read app/shell/ (app/shell/MainWindow.hpp)"
  "app/keywords/KeywordsView.cpp: only the shell wires the network (sources/CurlTransport.hpp)"
  "app/keywords/ThroughTheEngine.cpp: app/keywords/ must not read app/shell/ (app/shell/MainWindow.hpp)"
  "app/keywords/ThroughTheEngine.cpp: only the shell wires the network (sources/LookupAdapter.hpp)"
  "app/pickers/Picker.hpp: no object of app/pickers/ reads it, so what it reads goes unchecked"
  "app/research2/Notes.cpp: the folder app/research2/ belongs to no ring"
)

# The fixture's sources go through the compiler's preprocessor under Ninja, as the program's do, so
# the check reads the dependency lists the compiler wrote.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB_RECURSE sources RELATIVE "${FIXTURE}" "${FIXTURE}/*.cpp")
set(rules "rule preprocess\n  command = \"${CXX}\" -E -MD -MF $out.d -I\"${FIXTURE}\" $in -o $out\n"
          "  depfile = $out.d\n  deps = gcc\n")
set(objects "")
foreach(source IN LISTS sources)
  string(APPEND rules "build objects/${source}.i: preprocess ${FIXTURE}/${source}\n")
  string(APPEND objects "${WORK}/objects/${source}.i\n")
endforeach()
file(WRITE "${WORK}/build.ninja" ${rules})
file(WRITE "${WORK}/objects.txt" "${objects}")
execute_process(COMMAND "${NINJA}" -C "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fixture did not preprocess:\n${out}")
endif()

function(run_check root result_var output_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" "-DBUILD=${WORK}" "-DNINJA=${NINJA}"
                          "-DOBJECTS=${WORK}/objects.txt" -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

run_check("${FIXTURE}" result output)
if(result EQUAL 0)
  message(FATAL_ERROR "The ring check passed the fixture's wrong arrows:\n${output}")
endif()
string(REPLACE "\n" ";" lines "${output}")
set(reported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^app/")
    list(APPEND reported "${line}")
  endif()
endforeach()
set(missing ${expected})
list(REMOVE_ITEM missing ${reported})
set(unexpected ${reported})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  list(JOIN missing "\n  " missing_text)
  list(JOIN unexpected "\n  " unexpected_text)
  message(FATAL_ERROR "Not named:\n  ${missing_text}\nNamed though right:\n  ${unexpected_text}\n"
                      "The check said:\n${output}")
endif()

# A root without the application's folder holds no file to check.
get_filename_component(wrong_root "${FIXTURE}/.." ABSOLUTE)
run_check("${wrong_root}" result output)
if(result EQUAL 0 OR NOT output MATCHES "no file")
  message(FATAL_ERROR "The ring check passed a root with no application file:\n${output}")
endif()
