# The ring check refuses each wrong arrow planted in the fixture tree, by name, and nothing else
# there; and it refuses a root that holds no application file instead of passing over none.
# Run with -DCHECK=<CheckAppRings.cmake> -DFIXTURE=<the fixture tree's root>.
set(expected
  "app/design/Card.h: app/design/ must not include app/keywords/ (#include \"app/keywords/KeywordsModel.hpp\")"
  "app/format/Dates.hpp: app/format/ must not include app/Version.hpp, which sits above every ring (#include \"app/Version.hpp\")"
  "app/keyword_tools/Tool.cpp: the folder app/keyword_tools/ belongs to no ring"
  "app/keywords/KeywordsView.cpp: an include must not climb with \"..\" (#include \"../shell/MainWindow.hpp\")"
  "app/keywords/KeywordsView.cpp: an include the check cannot follow (#include KEYWORDS_EXTRA_HEADER)"
  "app/keywords/KeywordsView.cpp: app/keywords/ must not include app/library/ (#include \"app/./library/Sidebar.hpp\")"
  "app/keywords/KeywordsView.cpp: app/keywords/ must not include app/shell/ (#include \"app//shell/MainWindow.hpp\")"
  "app/keywords/KeywordsView.cpp: app/keywords/ must not include app/shell/ (#include <app/shell/MainWindow.hpp>)"
  "app/keywords/KeywordsView.cpp: only the shell wires the network (#include \"sources//CurlTransport.hpp\")"
  "app/library/Sidebar.ipp: only the shell wires the network (#include \"sources/LookupAdapter.hpp\")"
  "app/research2/Notes.cpp: the folder app/research2/ belongs to no ring"
)

function(run_check root result_var output_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" -P "${CHECK}"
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
