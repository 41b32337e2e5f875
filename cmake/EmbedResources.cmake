# Compiles shipped data files into a library, so that the program finds its resources
# wherever it is installed. Each file is reachable by its file name through
# kestravo::resources::find(name) (resources/Resources.hpp).
function(kestravo_embed_resources target)
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResources.cpp")
  set(inputs)
  foreach(file IN LISTS ARGN)
    list(APPEND inputs "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND "${CMAKE_COMMAND}" -DOUTPUT=${generated} "-DINPUTS=${inputs}"
            -P "${PROJECT_SOURCE_DIR}/cmake/GenerateResources.cmake"
    DEPENDS ${inputs} "${PROJECT_SOURCE_DIR}/cmake/GenerateResources.cmake"
    VERBATIM)
  add_library(${target} STATIC "${generated}" "${CMAKE_CURRENT_SOURCE_DIR}/Resources.cpp")
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()
