# The track cache of the music build step (tools/music/compose.cmake), with a stand-in generator
# that writes its tracks and notes each run: the same generator composes once, another one or
# KL_MUSIC_CACHE=off composes again, a failing one stores nothing.
#   cmake -DCOMPOSE=<compose.cmake> -DWORK=<empty folder> -P TrackCacheTest.cmake
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(names "one.mp3|two tracks.mp3")
set(lame "${WORK}/libmp3lame.so")
file(WRITE "${lame}" "the library")
set(runs "${WORK}/runs.txt")
file(WRITE "${runs}" "")

# A generator whose tracks say which one made them, and which appends a line to runs.txt.
function(make_generator path voice status)
  file(WRITE "${path}" "#!/bin/sh\necho ${voice} >> '${runs}'\nmkdir -p \"$1\"\n"
                       "echo '${voice} one' > \"$1/one.mp3\"\necho '${voice} two' > \"$1/two tracks.mp3\"\n"
                       "exit ${status}\n")
  file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
make_generator("${WORK}/gen-a" "a" 0)
make_generator("${WORK}/gen-b" "b" 0)
make_generator("${WORK}/gen-broken" "broken" 1)

set(failures "")
function(expect what got want)
  if(NOT "${got}" STREQUAL "${want}")
    set(failures "${failures}\n  ${what}: got '${got}', want '${want}'" PARENT_SCOPE)
  endif()
endfunction()

# step: name | generator | cache setting | expected status (0 or 1) | the generator's runs so far |
#       the text of one.mp3, when the step writes tracks
set(steps
  "first build|gen-a|cache|0|a|a one"
  "a fresh clone, the same generator|gen-a|cache|0|a|a one"
  "another generator|gen-b|cache|0|a,b|b one"
  "the first generator again|gen-a|cache|0|a,b|a one"
  "the cache turned off|gen-a|off|0|a,b,a|a one"
  "a failing generator|gen-broken|cache|1|a,b,a,broken"
  "the failing generator again: nothing was kept|gen-broken|cache|1|a,b,a,broken,broken")
set(n 0)
foreach(step IN LISTS steps)
  string(REPLACE "|" ";" fields "${step}")
  list(GET fields 0 what)
  list(GET fields 1 gen)
  list(GET fields 2 setting)
  list(GET fields 3 want_status)
  list(GET fields 4 want_runs)
  list(LENGTH fields count)
  set(want_text "")
  if(count GREATER 5)
    list(GET fields 5 want_text)
  endif()
  string(REPLACE "," "\n" want_runs "${want_runs}\n")
  math(EXPR n "${n} + 1")
  set(out "${WORK}/out-${n}")
  if(setting STREQUAL "off")
    set(ENV{KL_MUSIC_CACHE} "off")
  else()
    set(ENV{KL_MUSIC_CACHE} "${WORK}/cache")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DGEN=${WORK}/${gen}" "-DLAME=${lame}" "-DOUT=${out}" "-DNAMES=${names}"
                          -P "${COMPOSE}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(status 1)
  endif()
  expect("${what}: status" "${status}" "${want_status}")
  file(READ "${runs}" got_runs)
  expect("${what}: generator runs" "${got_runs}" "${want_runs}")
  if(want_text)
    file(READ "${out}/one.mp3" one)
    file(READ "${out}/two tracks.mp3" two)
    string(REPLACE " one" " two" want_two "${want_text}")
    expect("${what}: one.mp3" "${one}" "${want_text}\n")
    expect("${what}: two tracks.mp3" "${two}" "${want_two}\n")
  endif()
endforeach()

# Only whole folders are kept: none half filled, none from the failed runs.
file(GLOB kept LIST_DIRECTORIES true RELATIVE "${WORK}/cache" "${WORK}/cache/*" "${WORK}/cache/.*")
list(LENGTH kept kept_count)
expect("folders in the cache" "${kept_count}" "2")

if(failures)
  message(FATAL_ERROR "track cache:${failures}")
endif()
