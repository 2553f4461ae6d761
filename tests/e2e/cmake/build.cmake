# Builds the stub framework and the enabled pass fixtures in one cargo run,
# and writes a manifest of what the other tests run: each fixture's test
# program, the framework library that the fail fixtures compile against, and
# the bridge's plug-in library.
#
# -DCARGO=... -DWORKSPACE=... -DMANIFEST=... -DFIXTURES=a,b,c
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" fixtures "${FIXTURES}")
set(command ${CARGO} test --offline --no-run --message-format=json-render-diagnostics
    -p tarvo-e2e-pass -p tarvo-web)
foreach(fixture IN LISTS fixtures)
  list(APPEND command --test ${fixture})
endforeach()
if(NOT fixtures)
  set(command ${CARGO} build --offline --message-format=json-render-diagnostics -p tarvo-web)
endif()

execute_process(COMMAND ${command} WORKING_DIRECTORY ${WORKSPACE}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cargo failed (${rc}); its diagnostics are above")
endif()

set(manifest "")
set(remaining "${out}")
while(NOT remaining STREQUAL "")
  string(FIND "${remaining}" "\n" nl)
  if(nl EQUAL -1)
    set(line "${remaining}")
    set(remaining "")
  else()
    string(SUBSTRING "${remaining}" 0 ${nl} line)
    math(EXPR next "${nl} + 1")
    string(SUBSTRING "${remaining}" ${next} -1 remaining)
  endif()
  if(NOT line MATCHES "\"reason\":\"compiler-artifact\"")
    continue()
  endif()
  string(JSON name GET "${line}" target name)
  string(JSON kind GET "${line}" target kind 0)
  if(name STREQUAL "tarvo_web" AND kind STREQUAL "lib")
    string(JSON count LENGTH "${line}" filenames)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON file GET "${line}" filenames ${i})
      if(file MATCHES "\\.rlib$")
        get_filename_component(deps "${file}" DIRECTORY)
        string(APPEND manifest "set(E2E_TARVO_WEB \"${file}\")\nset(E2E_DEPS \"${deps}\")\n")
      endif()
    endforeach()
  elseif(name STREQUAL "tarvo_web_codegen" AND kind STREQUAL "proc-macro")
    # The bridge as a compiler plug-in, for the IDE check.
    string(JSON file GET "${line}" filenames 0)
    string(APPEND manifest "set(E2E_BRIDGE_DYLIB \"${file}\")\n")
  elseif(kind STREQUAL "test")
    string(JSON exe GET "${line}" executable)
    string(APPEND manifest "set(E2E_EXE_${name} \"${exe}\")\n")
  endif()
endwhile()

if(NOT manifest MATCHES "E2E_TARVO_WEB")
  message(FATAL_ERROR "cargo reported no tarvo_web library")
endif()
file(WRITE ${MANIFEST} "${manifest}")
message(STATUS "built: ${FIXTURES}")
