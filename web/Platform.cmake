# Compiler and linker settings of the browser build (emcmake; see scripts/web).
# emscripten 3.1.6 ships clang 14 and libc++ 13: C++20 coroutines come from
# <experimental/coroutine> through the shim in web/include.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/include)
# Exceptions are off by default in emscripten: a throw would end the program.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
