# One library per layer folder: every .cpp under the folder belongs to it, so a new file
# needs no edit here. Link rules between layers live in each folder's CMakeLists.txt.
function(kestravo_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.hpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# CMake 3.25's Ninja rules run moc again when a file moc has read or a CMake input of the folder
# changes, but not when a glob finds a new file: its Q_OBJECT classes would link without
# meta-objects. A list of the folder's files, rewritten only when the set changes, is such an input.
function(kestravo_moc_follows_files)
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/moc_inputs.txt" CONTENT "${ARGN}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/moc_inputs.txt")
endfunction()

# One test binary per library, made of every .cpp under tests/<folder>.
function(kestravo_test target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${target} ${sources})
  kestravo_moc_follows_files(${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/tests")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
