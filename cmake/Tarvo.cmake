include(GNUInstallDirs)

# Shared settings for the project's own targets.

if(TARVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors in the project's own builds (scripts/test.sh and CI turn
# this on), not in a user's: a newer compiler's new warning must not stop a
# build on a machine the project does not control.
option(TARVO_WERROR "Treat warnings in the project's own code as errors" OFF)
function(tarvo_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion)
  # g++ 12's flow-based warnings misfire on std::variant and std::string
  # moves at -O2 and above; the sanitizer build catches the real cases.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-restrict)
  endif()
  if(TARVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tarvo_sources(VAR DIR): the library sources that the folder's sources.txt
# names (one path a line, relative to the folder; blank lines and # comments
# skipped), as absolute paths. The Rust crate's build script compiles the same
# list, so configuring fails when the list names a missing file or misses a
# .cpp under DIR: the two builds cannot drift apart.
function(tarvo_sources var dir)
  set(list_file ${CMAKE_CURRENT_SOURCE_DIR}/sources.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(sources "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${line})
      message(FATAL_ERROR "${list_file} names ${line}, which does not exist")
    endif()
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${line})
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(file IN LISTS found)
    if(NOT file IN_LIST sources)
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${file})
      message(FATAL_ERROR "${rel} is missing from ${list_file}; add it there (both CMake "
                          "and the Rust crate's build script build what that list names)")
    endif()
  endforeach()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# tarvo_layer(NAME SOURCES... DEPS ...): one library per layer, headers under include/.
function(tarvo_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
                                     PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  tarvo_strict(${name})
endfunction()

# What every test binary may use beside GoogleTest: readable parameter
# names, the JSON-lines reader of the recorded data.
if(NOT TARGET tarvo_test_support)
  add_library(tarvo_test_support INTERFACE)
  target_include_directories(tarvo_test_support INTERFACE ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
endif()

# tarvo_tests(NAME SOURCES... DEPS ...): one GoogleTest binary, registered with
# CTest, called inline from the layer's CMakeLists.txt; TARVO_TEST_DATA is the
# layer's tests/data.
function(tarvo_tests name)
  if(NOT TARVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} tarvo_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TARVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  tarvo_strict(${name})
  # GoogleTest's assertion macros are if-else statements: `if (x) EXPECT_EQ(...)` is idiomatic.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
  endif()
  # The names that the tests give their cases (tests/support/param_name.hpp),
  # not the printed parameter values: those can be whole expressions or bytes.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 600)
endfunction()
