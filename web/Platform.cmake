# Compiler and linker settings of the browser build (emcmake; see scripts/web).
# emscripten 3.1.6 ships clang 14 and libc++ 13: C++20 coroutines come from
# <experimental/coroutine> through the shim in web/include.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/include)
# Exceptions are off by default in emscripten: a throw would end the program.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# pkg-config must find the libraries built for the page only, never the machine's own (such as
# ALSA); this holds for every re-run of the configuration, not only the first one.
list(GET CMAKE_FIND_ROOT_PATH 0 web_prefix)
set(ENV{PKG_CONFIG_LIBDIR} ${web_prefix}/lib/pkgconfig)
