# The emscripten build (scripts/web.sh): the headless program for node and the browser
# version. Included by the top-level CMakeLists.txt when EMSCRIPTEN is set.
#
# The libraries come from MF_WEB_DEPS_PREFIX only (SDL2, SDL2_ttf, SDL2_image, freetype,
# SQLite, libdeflate, built static and without threads by `scripts/web.sh deps`): never
# emscripten's own ports, which download at build time, and never the host's headers.
# The targets are named as the native build's pkg-config and find_package ones, so the
# rest of the build does not tell the two apart.
set(MF_WEB_DEPS_PREFIX "${CMAKE_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH
  "Where scripts/web.sh deps installed the libraries")
if(NOT EXISTS "${MF_WEB_DEPS_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "The libraries are missing from ${MF_WEB_DEPS_PREFIX}: run bash scripts/web.sh deps")
endif()

# Wasm exceptions (the ad bridge, the save loader) and tail calls (the routines' hand-off
# uses [[clang::musttail]]); emscripten's built-in SDL 1 off. libc++ 13 has only
# <experimental/coroutine>, which clang 14 warns about on every coroutine.
set(_mf_web_flags -fwasm-exceptions -mtail-call -sUSE_SDL=0)
target_compile_options(mf_options INTERFACE ${_mf_web_flags}
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
target_link_options(mf_options INTERFACE ${_mf_web_flags} -sALLOW_MEMORY_GROWTH=1)

set(_p "${MF_WEB_DEPS_PREFIX}")
function(mf_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(_libs)
  foreach(_name ${ARGN})
    list(APPEND _libs "${_p}/lib/lib${_name}.a")
  endforeach()
  # The SDL2 folder before the sysroot's include/SDL (SDL 1's headers).
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2;${_p}/include"
    INTERFACE_LINK_LIBRARIES "${_libs}")
endfunction()
mf_web_library(PkgConfig::SDL2 SDL2_ttf SDL2_image freetype SDL2)
# A self-built SDL2 calls these JavaScript library functions; the names are read from a file,
# since no quoting carries a "$" through CMake, Ninja and the shell alike.
set(MF_WEB_SDL_FUNCS ${CMAKE_BINARY_DIR}/sdl-library-funcs.json)
file(WRITE ${MF_WEB_SDL_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(PkgConfig::SDL2 INTERFACE -lGL -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${MF_WEB_SDL_FUNCS})
mf_web_library(PkgConfig::MF_LIBDEFLATE deflate)

set(SQLite3_INCLUDE_DIR "${_p}/include" CACHE PATH "" FORCE)
set(SQLite3_LIBRARY "${_p}/lib/libsqlite3.a" CACHE FILEPATH "" FORCE)

# emcc's JavaScript optimiser needs Debian's node modules (acorn), which a node that is not
# Debian's does not look in: every link runs with them on NODE_PATH.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()
