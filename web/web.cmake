# The browser build, included from the top-level CMakeLists.txt when the
# toolchain is Emscripten's. The engine's core and its web backend, every game
# module, and web/main.cpp as the entry point; the browser brings images,
# fonts, sound and HTTP, so no Emscripten port is used and nothing is fetched.
find_package(Threads REQUIRED)

# Built for size: the module comes before the first frame, over a phone's
# link (about 0.7 MB at -Oz against 1.1 MB at -O3; the engine's work a frame
# stays near a millisecond). At the link, emcc runs binaryen's wasm-opt at
# the same level.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")

# nlohmann-json is header-only: its folder alone, so no other system header
# can shadow Emscripten's own.
find_path(BRINDLEPOP_JSON_HEADER nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(BRINDLEPOP_JSON_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${BRINDLEPOP_JSON_INCLUDE})
file(CREATE_LINK ${BRINDLEPOP_JSON_HEADER}/nlohmann ${BRINDLEPOP_JSON_INCLUDE}/nlohmann SYMBOLIC)

file(GLOB ENGINE_CORE CONFIGURE_DEPENDS engine/*.cpp)
file(GLOB ENGINE_WEB CONFIGURE_DEPENDS engine/web/*.cpp)
add_library(engine STATIC ${ENGINE_CORE} ${ENGINE_WEB})
target_include_directories(engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_include_directories(engine SYSTEM PUBLIC ${BRINDLEPOP_JSON_INCLUDE})
target_link_libraries(engine PUBLIC Threads::Threads)

include(app/game.cmake)

add_executable(brindlepop web/main.cpp)
target_link_libraries(brindlepop PRIVATE brindlepop_game)
set_target_properties(brindlepop PROPERTIES SUFFIX ".js")
target_link_options(brindlepop PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lidbfs.js -lhtml5.js
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/engine/web/backend.js)
set_property(TARGET brindlepop APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/engine/web/backend.js)
