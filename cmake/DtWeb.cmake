# The browser build: the same engine and game compiled to WebAssembly with Emscripten, drawn with
# WebGL 2 through SDL2, its libraries built from Debian's source packages by ./scripts/web (their
# folder is DT_WEB_DEPS). Only the game itself is built here: no server, tools or tests.
set(DT_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "The browser's libraries, as ./scripts/web built them")
set(deps_prefix "${DT_WEB_DEPS}/prefix")
set(deps_src "${DT_WEB_DEPS}/src")
foreach(lib libSDL2.a libfreetype.a)
  if(NOT EXISTS "${deps_prefix}/lib/${lib}")
    message(FATAL_ERROR "${deps_prefix}/lib/${lib} is missing: build the browser's libraries with ./scripts/web")
  endif()
endforeach()
file(GLOB imgui_dir LIST_DIRECTORIES true "${deps_src}/imgui-*")
file(GLOB kissfft_dir LIST_DIRECTORIES true "${deps_src}/kissfft-*")
file(GLOB ogg_dir LIST_DIRECTORIES true "${deps_src}/libogg-*")
file(GLOB vorbis_dir LIST_DIRECTORIES true "${deps_src}/libvorbis-*")
list(FILTER imgui_dir EXCLUDE REGEX "\\.(tar|dsc)")
list(FILTER kissfft_dir EXCLUDE REGEX "\\.(tar|dsc)")
list(FILTER ogg_dir EXCLUDE REGEX "\\.(tar|dsc)")
list(FILTER vorbis_dir EXCLUDE REGEX "\\.(tar|dsc)")

# Every object shares the threads' memory model: the solver, the preferences writer and the
# sound bank keep their threads in the browser (Web Workers over a SharedArrayBuffer).
add_compile_options(-pthread -Wall -Wno-missing-field-initializers -ffp-contract=off)
# Every routine uses the experimental coroutine header (see engine/core/Coroutine.h); its
# deprecation would be repeated at each of them.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-pthread)

# Headers the browser shares with the desktop: nlohmann's and stb's are header-only.
set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
file(CREATE_LINK /usr/include/nlohmann "${web_include}/nlohmann" SYMBOLIC)
foreach(h stb_image.h stb_image_write.h)
  file(CREATE_LINK /usr/include/stb/${h} "${web_include}/${h}" SYMBOLIC)
endforeach()

# Debian's libstb carries stb's code in a shared library; the browser compiles it once here.
file(WRITE "${CMAKE_BINARY_DIR}/web-stb.c"
  "#define STB_IMAGE_IMPLEMENTATION\n#define STBI_ONLY_PNG\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(web_stb STATIC "${CMAKE_BINARY_DIR}/web-stb.c")
target_include_directories(web_stb PUBLIC "${web_include}")
target_compile_options(web_stb PRIVATE -w)

add_library(web_sdl2 INTERFACE)
target_include_directories(web_sdl2 INTERFACE "${deps_prefix}/include/SDL2")
target_link_libraries(web_sdl2 INTERFACE "${deps_prefix}/lib/libSDL2.a")
add_library(web_freetype INTERFACE)
target_include_directories(web_freetype INTERFACE "${deps_prefix}/include/freetype2")
target_link_libraries(web_freetype INTERFACE "${deps_prefix}/lib/libfreetype.a")

# Ogg and Vorbis: their own sources, with the integer types their configure step would write.
set(ogg_generated "${CMAKE_BINARY_DIR}/web-ogg")
file(WRITE "${ogg_generated}/ogg/config_types.h"
  "#ifndef __CONFIG_TYPES_H__\n#define __CONFIG_TYPES_H__\n#include <stdint.h>\n"
  "typedef int16_t ogg_int16_t;\ntypedef uint16_t ogg_uint16_t;\ntypedef int32_t ogg_int32_t;\n"
  "typedef uint32_t ogg_uint32_t;\ntypedef int64_t ogg_int64_t;\ntypedef uint64_t ogg_uint64_t;\n#endif\n")
add_library(web_ogg STATIC "${ogg_dir}/src/bitwise.c" "${ogg_dir}/src/framing.c")
target_include_directories(web_ogg PUBLIC "${ogg_dir}/include" "${ogg_generated}")
target_compile_options(web_ogg PRIVATE -w)
set(vorbis_sources analysis bitrate block codebook envelope floor0 floor1 info lookup lpc lsp mapping0 mdct
    psy registry res0 sharedbook smallft synthesis vorbisenc window vorbisfile)
list(TRANSFORM vorbis_sources PREPEND "${vorbis_dir}/lib/")
list(TRANSFORM vorbis_sources APPEND ".c")
add_library(web_vorbis STATIC ${vorbis_sources})
target_include_directories(web_vorbis PUBLIC "${vorbis_dir}/include" PRIVATE "${vorbis_dir}/lib")
target_link_libraries(web_vorbis PUBLIC web_ogg)
target_compile_options(web_vorbis PRIVATE -w)

# kissfft, float only, laid out as Debian installs it (<kissfft/kiss_fftr.h> and <kiss_fftr.h>).
file(MAKE_DIRECTORY "${web_include}/kissfft")
foreach(h kiss_fft.h kiss_fftr.h kissfft.hh kiss_fft_log.h)
  if(EXISTS "${kissfft_dir}/${h}")
    file(CREATE_LINK "${kissfft_dir}/${h}" "${web_include}/kissfft/${h}" SYMBOLIC)
  endif()
endforeach()
add_library(web_kissfft STATIC "${kissfft_dir}/kiss_fft.c" "${kissfft_dir}/kiss_fftr.c")
target_include_directories(web_kissfft PUBLIC "${kissfft_dir}")
target_compile_definitions(web_kissfft PUBLIC kiss_fft_scalar=float)
target_compile_options(web_kissfft PRIVATE -w)

# Dear ImGui with its SDL and OpenGL 3 (WebGL 2) backends and the FreeType rasteriser.
add_library(web_imgui STATIC
  "${imgui_dir}/imgui.cpp" "${imgui_dir}/imgui_draw.cpp" "${imgui_dir}/imgui_tables.cpp"
  "${imgui_dir}/imgui_widgets.cpp" "${imgui_dir}/misc/freetype/imgui_freetype.cpp"
  "${imgui_dir}/backends/imgui_impl_sdl.cpp" "${imgui_dir}/backends/imgui_impl_opengl3.cpp")
target_include_directories(web_imgui PUBLIC "${imgui_dir}" "${imgui_dir}/misc/freetype" "${imgui_dir}/backends")
target_compile_definitions(web_imgui PUBLIC IMGUI_ENABLE_FREETYPE)
target_link_libraries(web_imgui PUBLIC web_sdl2 web_freetype)
target_compile_options(web_imgui PRIVATE -w)
# <backends/imgui_impl_opengl3.h> as on the desktop.
file(CREATE_LINK "${imgui_dir}/backends" "${web_include}/backends" SYMBOLIC)

# The engine: everything but the desktop's HTTP client and window; the browser's own backend in
# platform/web, the shared OpenGL renderer and SDL input and sound.
file(GLOB_RECURSE engine_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/engine/*.cpp" "${PROJECT_SOURCE_DIR}/common/*.cpp")
list(FILTER engine_sources EXCLUDE REGEX "_(test|fuzz)\\.cpp$")
list(FILTER engine_sources EXCLUDE REGEX "/platform/(nodesktop|headless/Headless_)/")

list(FILTER engine_sources EXCLUDE REGEX "/net/CurlTransport\\.cpp$")
add_library(dt_engine STATIC ${engine_sources})
target_compile_definitions(dt_engine PRIVATE ${DT_APP_INFO})
target_include_directories(dt_engine PUBLIC "${PROJECT_SOURCE_DIR}" "${web_include}")
target_link_libraries(dt_engine PUBLIC web_vorbis web_kissfft web_imgui web_sdl2 web_stb)

file(GLOB_RECURSE game_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/game/*.cpp")
list(FILTER game_sources EXCLUDE REGEX "_(test|fuzz)\\.cpp$")
add_library(dt_game STATIC ${game_sources})
target_link_libraries(dt_game PUBLIC dt_engine)
set_property(SOURCE "${PROJECT_SOURCE_DIR}/game/ui/GameVersion.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
             DT_GAME_VERSION="${PROJECT_VERSION}")

add_subdirectory(app/web)
