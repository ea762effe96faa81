# Native build: the game library, the unit tests, the tools, the servers and the host.
find_package(nlohmann_json 3.10 REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# __FILE__ (in gtest's test macros) names a source from the tree's root, so a clone at another
# path preprocesses to the same text and ccache finds its objects.
add_compile_options(-fmacro-prefix-map=${KL_ROOT}/=)

# A third configuration for the test command: the unit tests alone under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the test that made it).
option(KL_SANITIZE "build the unit tests alone, with ASan and UBSan" OFF)
if(KL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # A report's stack names functions, files and lines: line tables are all it reads.
  add_compile_options(${KL_TEST_DEBUG_INFO})
  add_link_options(-fsanitize=address,undefined)
endif()

# A fourth, with clang alone: the fuzz targets (tests/fuzz, run by scripts/fuzz.sh).
option(KL_FUZZ "build the fuzz targets alone, with clang's libFuzzer, ASan and UBSan" OFF)
if(KL_FUZZ)
  # The list's digest on the command line: an edit of it rebuilds (and misses ccache) as a flag would.
  set(KL_FUZZ_IGNORED ${KL_ROOT}/tests/fuzz/uninstrumented.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KL_FUZZ_IGNORED})
  file(MD5 ${KL_FUZZ_IGNORED} KL_FUZZ_IGNORED_MD5)
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer -g1
                      -fsanitize-coverage-ignorelist=${KL_FUZZ_IGNORED} -DKL_FUZZ_IGNORED=${KL_FUZZ_IGNORED_MD5})
  add_link_options(-fsanitize=address,undefined)
endif()

add_library(kestralume_game STATIC ${KL_GAME_SOURCES})
target_include_directories(kestralume_game PUBLIC ${KL_ROOT}/src)
target_link_libraries(kestralume_game PUBLIC nlohmann_json::nlohmann_json)
target_compile_options(kestralume_game PRIVATE -Wall -Wextra ${KL_TEST_DEBUG_INFO})
kl_unity_build(kestralume_game)

# The page directory of the web build: generators write their assets into it and the host
# bundles it, so the web build runs first.
set(KL_PAGE_DIR ${CMAKE_BINARY_DIR}/../web/page CACHE PATH "page directory of the web build")
get_filename_component(KL_PAGE_DIR ${KL_PAGE_DIR} ABSOLUTE)

if(KL_FUZZ)
  add_subdirectory(${KL_ROOT}/tests/fuzz ${CMAKE_BINARY_DIR}/fuzz)
  return()
endif()

enable_testing()
include(${KL_ROOT}/cmake/testing.cmake)
add_subdirectory(tests)
if(KL_SANITIZE)
  return()
endif()
foreach(dir tools server host bench)
  if(EXISTS ${KL_ROOT}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
