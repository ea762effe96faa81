# Runs PROGRAM with ARGS (a ;-list) and compares what it prints with the file REFERENCE, naming
# the first line that differs. With KL_RENEW_REFERENCES set (not 0) in the environment, writes
# the output to REFERENCE instead: `KL_RENEW_REFERENCES=1 ctest -R frame_hashes`.
# cmake -DPROGRAM=... -DARGS=... -DREFERENCE=... -P CompareReference.cmake
cmake_minimum_required(VERSION 3.20)
string(REPLACE ";" " " command_line "${PROGRAM} ${ARGS}")
execute_process(COMMAND ${PROGRAM} ${ARGS} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command_line} ended with ${status}")
endif()

if(DEFINED ENV{KL_RENEW_REFERENCES} AND NOT "$ENV{KL_RENEW_REFERENCES}" STREQUAL ""
   AND NOT "$ENV{KL_RENEW_REFERENCES}" STREQUAL "0")
  file(WRITE "${REFERENCE}" "${output}")
  message(STATUS "renewed ${REFERENCE}")
  return()
endif()

if(NOT EXISTS "${REFERENCE}")
  message(FATAL_ERROR "${REFERENCE} is missing; KL_RENEW_REFERENCES=1 writes it from this build")
endif()
file(READ "${REFERENCE}" kept)
if(kept STREQUAL output)
  return()
endif()

# The first differing line, counted from 1.
string(REPLACE ";" "\\;" kept_lines "${kept}")
string(REPLACE ";" "\\;" output_lines "${output}")
string(REPLACE "\n" ";" kept_lines "${kept_lines}")
string(REPLACE "\n" ";" output_lines "${output_lines}")
list(LENGTH kept_lines kept_count)
list(LENGTH output_lines output_count)
set(number 0)
foreach(index RANGE 0 ${kept_count})
  math(EXPR number "${index} + 1")
  set(expected "(end of file)")
  set(actual "(end of file)")
  if(index LESS kept_count)
    list(GET kept_lines ${index} expected)
  endif()
  if(index LESS output_count)
    list(GET output_lines ${index} actual)
  endif()
  if(NOT expected STREQUAL actual)
    break()
  endif()
endforeach()
message(FATAL_ERROR "the output of ${command_line} is not ${REFERENCE}'s\n"
                    "first difference at line ${number}:\n"
                    "  reference: ${expected}\n"
                    "  this run:  ${actual}\n"
                    "(a change meant to alter it renews the reference in the same commit: "
                    "KL_RENEW_REFERENCES=1 ctest -R frame_hashes)")
