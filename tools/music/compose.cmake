# Writes the music tracks into OUT: copied from the track cache when this very generator
# (and the MP3 library it calls) composed them before, composed anew otherwise. Composing
# takes minutes on few cores, and a fresh clone builds the same generator byte for byte.
#   cmake -DGEN=<generator> -DLAME=<MP3 library> -DOUT=<folder> -DNAMES=<a|b|...> -P compose.cmake
# The cache is KL_MUSIC_CACHE, by default ~/.cache/kestralume-music-tracks; KL_MUSIC_CACHE=off
# always composes.
cmake_minimum_required(VERSION 3.21)
string(REPLACE "|" ";" names "${NAMES}")

if(DEFINED ENV{KL_MUSIC_CACHE})
  set(cache "$ENV{KL_MUSIC_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(cache "$ENV{XDG_CACHE_HOME}/kestralume-music-tracks")
else()
  set(cache "$ENV{HOME}/.cache/kestralume-music-tracks")
endif()

function(compose)
  execute_process(COMMAND "${GEN}" "${OUT}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "music: the generator failed (${status})")
  endif()
endfunction()

if(cache STREQUAL "off" OR cache STREQUAL "")
  compose()
  return()
endif()

# The tracks are the generator's output alone: the key is its bytes and the library's.
file(SHA256 "${GEN}" gen_hash)
file(SHA256 "${LAME}" lame_hash)
string(SHA256 key "${gen_hash} ${lame_hash} ${NAMES}")
set(stored "${cache}/${key}")

if(EXISTS "${stored}/complete")
  file(MAKE_DIRECTORY "${OUT}")
  foreach(name IN LISTS names)
    file(COPY_FILE "${stored}/${name}" "${OUT}/${name}")
    # newer than the generator, so the build takes the tracks as made
    file(TOUCH "${OUT}/${name}")
  endforeach()
  message(STATUS "music: ${key}: the tracks this generator composed before, from ${cache}")
  return()
endif()

compose()
# Stored whole or not at all: filled under a name of its own, then renamed into place. A build
# beside this one that stored the same tracks first keeps its folder.
string(RANDOM LENGTH 12 part)
set(filling "${cache}/.part-${part}")
file(MAKE_DIRECTORY "${filling}")
foreach(name IN LISTS names)
  file(COPY_FILE "${OUT}/${name}" "${filling}/${name}")
endforeach()
file(TOUCH "${filling}/complete")
file(RENAME "${filling}" "${stored}" RESULT moved)
if(NOT moved STREQUAL "0")
  file(REMOVE_RECURSE "${filling}")
endif()
