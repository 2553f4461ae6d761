# Compiles one fail fixture with rustc against the framework stub (as a test
# crate, so that test functions are checked too) and
# compares the compiler's diagnostics with those stored beside the fixture.
# The diagnostics are read from rustc's JSON output and written in a form
# that holds on any machine: level, code and message of each error, the
# line:column range of each of its spans (--> primary, --- secondary) and
# its notes and help, without paths, labels or rendered text. With
# TARVO_E2E_BLESS=1 in the environment the stored file is written instead.
#
# -DRUSTC=... -DMANIFEST=... -DFIXTURE=path.rs -DEXPECTED=path -DOUT_DIR=...
cmake_minimum_required(VERSION 3.25)

include(${MANIFEST})
get_filename_component(name "${FIXTURE}" NAME_WE)
file(MAKE_DIRECTORY "${OUT_DIR}")
execute_process(
  COMMAND ${RUSTC} --edition 2021 --test --crate-name ${name} --emit=metadata
          --out-dir ${OUT_DIR} --error-format=json -A warnings -L dependency=${E2E_DEPS}
          --extern tarvo_web=${E2E_TARVO_WEB} ${FIXTURE}
  ERROR_VARIABLE json RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "${name} compiled, but must fail")
endif()

# One span as "FILE:LINE:COL-LINE:COL".
function(span_text json out)
  string(JSON file GET "${json}" file_name)
  get_filename_component(file "${file}" NAME)
  foreach(key line_start column_start line_end column_end)
    string(JSON ${key} GET "${json}" ${key})
  endforeach()
  set(${out} "${file}:${line_start}:${column_start}-${line_end}:${column_end}" PARENT_SCOPE)
endfunction()

# The spans of a diagnostic, one line each, behind `indent`.
function(spans_text json indent out)
  set(text "")
  string(JSON count LENGTH "${json}" spans)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON span GET "${json}" spans ${i})
      string(JSON primary GET "${span}" is_primary)
      span_text("${span}" where)
      if(primary)
        string(APPEND text "${indent}--> ${where}\n")
      else()
        string(APPEND text "${indent}--- ${where}\n")
      endif()
    endforeach()
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(message_text json out)
  string(JSON text GET "${json}" message)
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(actual "")
set(remaining "${json}")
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
  if(NOT line MATCHES "^{")
    continue()
  endif()
  string(JSON level GET "${line}" level)
  string(JSON count LENGTH "${line}" spans)
  # The closing "aborting due to ..." summary has no span and says nothing new.
  if(NOT level STREQUAL "error" OR count EQUAL 0)
    continue()
  endif()
  message_text("${line}" text)
  string(JSON code ERROR_VARIABLE no_code GET "${line}" code code)
  if(no_code OR code STREQUAL "" OR code STREQUAL "null")
    string(APPEND actual "error: ${text}\n")
  else()
    string(APPEND actual "error[${code}]: ${text}\n")
  endif()
  spans_text("${line}" "  " spans)
  string(APPEND actual "${spans}")
  string(JSON children LENGTH "${line}" children)
  if(children GREATER 0)
    math(EXPR last "${children} - 1")
    foreach(i RANGE ${last})
      string(JSON child GET "${line}" children ${i})
      string(JSON child_level GET "${child}" level)
      message_text("${child}" child_text)
      string(APPEND actual "  = ${child_level}: ${child_text}\n")
      spans_text("${child}" "    " spans)
      string(APPEND actual "${spans}")
    endforeach()
  endif()
endwhile()

if("$ENV{TARVO_E2E_BLESS}" STREQUAL "1")
  file(WRITE "${EXPECTED}" "${actual}")
  message(STATUS "wrote ${EXPECTED}")
  return()
endif()
if(NOT EXISTS "${EXPECTED}")
  message(FATAL_ERROR "no expected diagnostics at ${EXPECTED}; the compiler said:\n${actual}")
endif()
file(READ "${EXPECTED}" expected)
if(NOT actual STREQUAL expected)
  file(WRITE "${OUT_DIR}/${name}.actual" "${actual}")
  message(FATAL_ERROR "${name}: the diagnostics differ from ${EXPECTED}\n"
                      "--- expected\n${expected}--- actual (${OUT_DIR}/${name}.actual)\n${actual}")
endif()
