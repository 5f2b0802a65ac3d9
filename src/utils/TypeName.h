/*
 * Demangles the typeid name and keeps what follows its last "::"; if demangling fails, the raw
 * name goes through the same cut.
 */
#pragma once
// The unqualified name of a type ("Quillomb::Game::Foo" gives "Foo").

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Quillomb::Utils {

template <class T>
std::string TypeName() {
    int status = 0;
    // The demangler allocates with malloc, so the buffer is released with free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

}  // namespace Quillomb::Utils
