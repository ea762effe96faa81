# Web build: the game compiled to WebAssembly and the page directory a browser serves.
set(KL_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

# Only the JSON headers of the system include tree: the rest would clash with em++'s libc.
set(KL_THIRDPARTY ${CMAKE_BINARY_DIR}/thirdparty)
file(MAKE_DIRECTORY ${KL_THIRDPARTY})
file(CREATE_LINK /usr/include/nlohmann ${KL_THIRDPARTY}/nlohmann SYMBOLIC)

set(KL_WEB_OPT "-O2" CACHE STRING "optimisation flags of the web build, compile and link")
separate_arguments(KL_WEB_OPT_LIST UNIX_COMMAND "${KL_WEB_OPT}")
# Copies as one memory.copy instruction and float-to-int conversions without range checks: both
# in every browser the game runs in (Chromium 75+, WebKit of Safari 15+, Firefox 79+); the
# recording of a frame costs about a tenth less with them.
list(APPEND KL_WEB_OPT_LIST -mbulk-memory -mnontrapping-fptoint)
set(KL_WEB_COMPILE ${KL_WEB_OPT_LIST} -Wall -Wextra)

# The browser side of src/platform/web, one library per concern over the shared helpers of
# pre.js. Every module links them all; KL_WEB_JS_FILES is what a relink depends on.
set(KL_WEB_JS_DIR ${KL_ROOT}/src/platform/web/js)
set(KL_WEB_JS_PRE ${KL_WEB_JS_DIR}/pre.js)
set(KL_WEB_JS_LIBRARIES
  ${KL_WEB_JS_DIR}/canvas.js
  ${KL_WEB_JS_DIR}/dom.js
  ${KL_WEB_JS_DIR}/window.js
  ${KL_WEB_JS_DIR}/input.js
  ${KL_WEB_JS_DIR}/timers.js
  ${KL_WEB_JS_DIR}/storage.js
  ${KL_WEB_JS_DIR}/http.js
  ${KL_WEB_JS_DIR}/media.js
  ${KL_WEB_JS_DIR}/audio.js)
set(KL_WEB_JS_FILES ${KL_WEB_JS_PRE} ${KL_WEB_JS_LIBRARIES})
# SHELL: keeps each flag with its file; link options are de-duplicated token by token.
set(KL_WEB_JS_FLAGS "SHELL:--pre-js ${KL_WEB_JS_PRE}")
foreach(lib ${KL_WEB_JS_LIBRARIES})
  list(APPEND KL_WEB_JS_FLAGS "SHELL:--js-library ${lib}")
endforeach()

set(KL_WEB_LINK
  ${KL_WEB_OPT_LIST}
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createGame
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  # The ember core's chain of kills recurses through the bus, one level per enemy it takes.
  -sTOTAL_STACK=4194304
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8','ccall']"
  ${KL_WEB_JS_FLAGS})

# The page's callbacks into C, listed once beside the libraries that call them.
file(STRINGS ${KL_WEB_JS_DIR}/callbacks.txt KL_PAGE_CALLBACKS REGEX "^[a-z_]+$")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KL_WEB_JS_DIR}/callbacks.txt)

# A module of the web build: the game library with the module's own entry, exporting main, the
# page's callbacks and the C functions named in EXPORTS, written as <target>.js into OUTPUT_DIR.
function(kl_web_module target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;EXPORTS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE kestralume_web_lib)
  set(names main ${KL_PAGE_CALLBACKS} ${ARG_EXPORTS})
  list(TRANSFORM names PREPEND "'_")
  list(TRANSFORM names APPEND "'")
  list(JOIN names "," exported)
  target_link_options(${target} PRIVATE ${KL_WEB_LINK} "-sEXPORTED_FUNCTIONS=[${exported}]")
  set_target_properties(${target} PROPERTIES
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
    LINK_DEPENDS "${KL_WEB_JS_FILES}")
endfunction()

# A test page in OUTPUT: the real page and stylesheet with MODULE's script in place of the
# game's entry; the script keeps the created module in window.<GLOBAL> and then sets
# window.<GLOBAL>Ready.
function(kl_test_page output module global)
  file(READ ${KL_ROOT}/index.html page)
  string(REPLACE "<head>" "<head>\n  <base href=\"/\">" page "${page}")
  string(REPLACE "<script type=\"module\" src=\"src/main.js\"></script>"
    "<script type=\"module\">import create from '/__test/${module}.js'; window.${global} = await create(); window.${global}Ready = true;</script>"
    page "${page}")
  file(WRITE ${output} "${page}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KL_ROOT}/index.html)
endfunction()

add_library(kestralume_web_lib STATIC ${KL_GAME_SOURCES} ${KL_WEB_SOURCES})
target_include_directories(kestralume_web_lib PUBLIC ${KL_ROOT}/src)
target_include_directories(kestralume_web_lib SYSTEM PUBLIC ${KL_THIRDPARTY})
target_compile_options(kestralume_web_lib PUBLIC ${KL_WEB_COMPILE})
# The browser binding's files each keep their own tables of listeners: one by one.
kl_unity_build(kestralume_web_lib ALONE ${KL_WEB_SOURCES})

# The shipped game module, beside the entry script, with what the page's console reads.
kl_web_module(game
  SOURCES ${KL_ENTRY_SOURCES}
  OUTPUT_DIR ${KL_PAGE_DIR}/src
  EXPORTS kl_game_music kl_dev_available kl_game_state kl_game_floor kl_game_start_run kl_game_kills
          kl_game_player_x kl_game_gain_xp kl_game_scene)

# The page's own files, copied as they stand.
set(KL_PAGE_FILES index.html src/main.js)
foreach(f ${KL_PAGE_FILES})
  if(EXISTS ${KL_ROOT}/${f})
    configure_file(${KL_ROOT}/${f} ${KL_PAGE_DIR}/${f} COPYONLY)
  endif()
endforeach()

# The page's one stylesheet, joined from one file per screen group (src/styles/) in the order
# that parts.txt gives; a changed part joins it again.
file(STRINGS ${KL_ROOT}/src/styles/parts.txt KL_STYLE_PARTS)
set(KL_STYLE "")
foreach(part ${KL_STYLE_PARTS})
  file(READ ${KL_ROOT}/src/styles/${part} text)
  string(APPEND KL_STYLE "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KL_ROOT}/src/styles/${part})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KL_ROOT}/src/styles/parts.txt)
file(WRITE ${CMAKE_BINARY_DIR}/style.css "${KL_STYLE}")
configure_file(${CMAKE_BINARY_DIR}/style.css ${KL_PAGE_DIR}/src/style.css COPYONLY)
if(EXISTS ${KL_ROOT}/manifest.json)
  configure_file(${KL_ROOT}/manifest.json ${KL_PAGE_DIR}/manifest.json COPYONLY)
endif()

# Test-only modules built from the same sources, served beside the page by the browser tests.
if(EXISTS ${KL_ROOT}/tests/browser/CMakeLists.txt)
  add_subdirectory(${KL_ROOT}/tests/browser ${CMAKE_BINARY_DIR}/browser-tests)
endif()
# The page benchmark's module, beside the test pages.
if(EXISTS ${KL_ROOT}/bench/page/CMakeLists.txt)
  add_subdirectory(${KL_ROOT}/bench/page ${CMAKE_BINARY_DIR}/bench-page)
endif()
