# The browser build (emcmake cmake -DQUORVEL_WEB_PREFIX=...): the game's own sources over the
# libraries scripts/web-deps.sh built for the page, into quorvel.js + quorvel.wasm; the page,
# its data and its service worker are put beside them by scripts/web.sh.
set(QUORVEL_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps.sh installed the page's libraries")
if(NOT QUORVEL_WEB_PREFIX)
  message(FATAL_ERROR "QUORVEL_WEB_PREFIX is not set: build through scripts/web.sh")
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# Coroutines live under std::experimental in this standard library; the compiler says so once
# per file.
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(web_libraries)
foreach(lib SDL2_ttf SDL2_image SDL2_mixer harfbuzz freetype png16 z SDL2 sqlite3 utf8proc)
  find_library(web_${lib} NAMES ${lib} PATHS ${QUORVEL_WEB_PREFIX}/lib NO_DEFAULT_PATH
               NO_CMAKE_FIND_ROOT_PATH)
  if(NOT web_${lib})
    message(FATAL_ERROR "${lib} is not in ${QUORVEL_WEB_PREFIX}/lib")
  endif()
  list(APPEND web_libraries ${web_${lib}})
endforeach()

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp)
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/platform/vector/")
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/net/HttpsClient.cpp)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS core/*.cpp play/*.cpp screens/*.cpp
     engagement/*.cpp presentation/*.cpp monetisation/*.cpp analytics/*.cpp app/*.cpp)
list(REMOVE_ITEM GAME_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)

add_executable(quorvel ${PLATFORM_SOURCES} ${GAME_SOURCES})
set_source_files_properties(app/AppVersion.cpp PROPERTIES
                            COMPILE_DEFINITIONS QUORVEL_VERSION="${PROJECT_VERSION}")
# The built SDL's headers before the compiler's own old copies.
target_include_directories(quorvel BEFORE PRIVATE ${QUORVEL_WEB_PREFIX}/include
                           ${QUORVEL_WEB_PREFIX}/include/SDL2)
target_include_directories(quorvel PRIVATE ${CMAKE_SOURCE_DIR})
# The JSON library is headers only: the machine's own copy, without the rest of /usr/include.
find_path(web_json_dir nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host-include)
file(CREATE_LINK ${web_json_dir}/nlohmann ${CMAKE_BINARY_DIR}/host-include/nlohmann SYMBOLIC)
target_include_directories(quorvel SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/host-include)
target_compile_definitions(quorvel PRIVATE QUORVEL_SOURCE_DIR="/game" QUORVEL_DATA_FROM_BIN=""
                           QUORVEL_BUILD_DIR="/nowhere")
target_link_libraries(quorvel PRIVATE ${web_libraries})
target_link_options(quorvel PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  # The renderer uses no WebGL extension beyond those the runtime enables itself; enabling every
  # one the browser offers cost tens of milliseconds of the start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # SDL's browser audio calls these from its own scripts.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall,UTF8ToString]
  -sEXPORTED_FUNCTIONS=[_main,_quorvel_web_frames,_quorvel_web_state,_quorvel_web_where]
  -sMODULARIZE=0 -sENVIRONMENT=web
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js)
set_target_properties(quorvel PROPERTIES SUFFIX ".js" LINK_DEPENDS
                      "${CMAKE_SOURCE_DIR}/web/pre.js;${CMAKE_SOURCE_DIR}/web/library-funcs.json")
