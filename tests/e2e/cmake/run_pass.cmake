# Runs one pass fixture's test program, built by build.cmake.
#
# -DMANIFEST=... -DFIXTURE=name
cmake_minimum_required(VERSION 3.25)

include(${MANIFEST})
set(exe "${E2E_EXE_${FIXTURE}}")
if(NOT exe)
  message(FATAL_ERROR "${FIXTURE} was not built; is it still listed in TARVO_E2E_PENDING?")
endif()
execute_process(COMMAND ${exe} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FIXTURE} failed (${rc})")
endif()
