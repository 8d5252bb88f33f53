# The game's modules as one library over the engine, for the desktop and the
# browser builds alike (each links its own entry point).
set_source_files_properties(engine/options.cpp PROPERTIES COMPILE_DEFINITIONS
  "BRINDLEPOP_VERSION=\"${PROJECT_VERSION}\"")
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS app/*.cpp screens/*.cpp board/*.cpp flow/*.cpp promo/*.cpp ui/*.cpp bot/*.cpp levelgen/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/app/main\\.cpp$")
add_library(brindlepop_game STATIC ${GAME_SOURCES})
target_include_directories(brindlepop_game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(brindlepop_game PUBLIC engine)
