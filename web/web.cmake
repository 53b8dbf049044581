# The browser build (scripts/web.sh): the game, its art (src/art/), the window backend and
# src/platform/web/ compiled with emscripten against the static libraries of scripts/web_deps.sh,
# whose prefix's pkg-config files name them (PKG_CONFIG_PATH). Writes vornel-xo.js, .wasm and
# .data and the page into the build folder. No tests here: the page is tested in a browser.
set(CMAKE_EXECUTABLE_SUFFIX ".js")
# The prefix is taken from where the pkg-config files are, not from the folder they name: a
# cache of the libraries moved since it was built still serves.
set(PKG_CONFIG_ARGN --define-prefix)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WEB_LIBS REQUIRED sdl2 SDL2_ttf cairo sqlite3
                  nlohmann_json)
# utf8cpp is headers only: Debian's copy serves every target.
find_path(VX_UTF8CPP_DIR utf8.h PATHS /usr/include/utf8cpp NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
find_path(VX_WEB_FONTS DejaVuSans.ttf PATHS "$ENV{WEB_DEPS_PREFIX}/share/fonts" NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

file(GLOB VX_WEB_SOURCES CONFIGURE_DEPENDS
  src/platform/*.cpp src/platform/headless/*.cpp src/platform/standin/*.cpp src/platform/driver/*.cpp
  src/platform/sdl/*.cpp
  src/platform/web/*.cpp
  src/game/*.cpp src/screens/*.cpp src/text/*.cpp src/prefs/*.cpp src/ads/*.cpp src/app/*.cpp
  src/art/*.cpp)
add_executable(vornel-xo ${VX_WEB_SOURCES})
target_include_directories(vornel-xo PRIVATE src)
target_include_directories(vornel-xo SYSTEM PRIVATE ${VX_UTF8CPP_DIR})
target_compile_definitions(vornel-xo PRIVATE VX_HAVE_WINDOW=1 VX_SOURCE_DIR="/")
# The game throws and catches (a bad option, a missing font): emcc ignores exceptions otherwise.
target_compile_options(vornel-xo PRIVATE -fexceptions
  # libc++ 13's coroutines live in std::experimental, which clang 14 calls deprecated.
  -Wno-deprecated-experimental-coroutine)
set(VX_WEB_PAGE_JS ${CMAKE_SOURCE_DIR}/src/platform/web/page.js)
# The reader's layer, after page.js (it wraps page.js's keyboard call).
set(VX_WEB_ACCESS_JS ${CMAKE_SOURCE_DIR}/src/platform/web/a11y.js)

# The fonts, cut down to the scripts a player's name is likely to be written in (Latin, Greek,
# Cyrillic) and the symbols the game draws: the full faces are two fifths of the download.
find_program(VX_FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(VX_WEB_FONT_RANGES "U+0000-036F,U+0370-03FF,U+0400-052F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,\
U+2100-214F,U+2190-21FF,U+2200-22FF,U+2500-25FF,U+2600-26FF,U+2700-27BF,U+FFFD")
set(VX_WEB_FONT_FILES)
foreach(face DejaVuSans DejaVuSans-Bold)
  set(out ${CMAKE_BINARY_DIR}/fonts/${face}.ttf)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
    COMMAND ${VX_FONTTOOLS_PYTHON} -m fontTools.subset ${VX_WEB_FONTS}/${face}.ttf
            --unicodes=${VX_WEB_FONT_RANGES} --layout-features=* --drop-tables+=FFTM
            --output-file=${out}
    DEPENDS ${VX_WEB_FONTS}/${face}.ttf VERBATIM)
  list(APPEND VX_WEB_FONT_FILES ${out})
endforeach()
add_custom_target(vx_web_fonts DEPENDS ${VX_WEB_FONT_FILES})
add_dependencies(vornel-xo vx_web_fonts)
# The flags as pkg-config writes them: CMake cannot find these archives itself, as they lie
# outside emscripten's root.
target_compile_options(vornel-xo PRIVATE ${WEB_LIBS_CFLAGS})
# zlib comes first: the linker takes each symbol from the first archive that offers it, and
# freetype's archive offers a copy of zlib's inflate of its own (see freetype_gzip.cpp).
target_link_libraries(vornel-xo PRIVATE "$ENV{WEB_DEPS_PREFIX}/lib/libz.a" ${WEB_LIBS_LDFLAGS})
target_link_options(vornel-xo PRIVATE -fexceptions
  "SHELL:--pre-js ${VX_WEB_PAGE_JS}"
  "SHELL:--pre-js ${VX_WEB_ACCESS_JS}"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/fonts"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_vx_web_command,_vx_web_rect,_vx_web_draw_ms,_vx_web_follow,_vx_web_enter,_vx_web_page_visible,_vx_web_back,_vx_web_field_at,_vx_web_tapped_text,_vx_web_editing
  -sEXPORTED_RUNTIME_METHODS=ccall
  # SDL's audio needs these two; a file, as their dollar signs do not survive the build tool.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json"
  -lGL -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2)
# The packed data holds assets/ as it was at the link: a changed scene links the page again.
file(GLOB_RECURSE VX_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_target_properties(vornel-xo PROPERTIES
  LINK_DEPENDS "${VX_WEB_PAGE_JS};${VX_WEB_ACCESS_JS};${VX_WEB_FONT_FILES};${VX_WEB_ASSETS}"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
