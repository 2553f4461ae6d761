# Shared settings for the project's own targets.

if(TARVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors for the project's own code, not for third-party headers.
# Builds on machines the project does not control (the Rust crate's build
# script) turn that off, so a newer compiler's new warning cannot stop them.
option(TARVO_WERROR "Treat warnings in the project's own code as errors" ON)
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

# tarvo_layer(NAME SOURCES... DEPS ...): one library per layer, headers under include/.
function(tarvo_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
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

# tarvo_tests(NAME SOURCES... DEPS ...): one GoogleTest binary, registered with CTest.
function(tarvo_tests name)
  if(NOT TARVO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} tarvo_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TARVO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  tarvo_strict(${name})
  # GoogleTest's assertion macros are if-else statements: `if (x) EXPECT_EQ(...)` is idiomatic.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-dangling-else)
  endif()
  # The names that the tests give their cases (tests/support/param_name.hpp),
  # not the printed parameter values: those can be whole expressions or bytes.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 600)
endfunction()
