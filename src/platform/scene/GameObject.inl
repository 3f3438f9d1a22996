#pragma once
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace chuchu {

template <class T> T& GameObject::component() const {
    T* t = componentOrNull<T>();
    if (!t) {
        std::fprintf(stderr, "assertion: object \"%s\" has no component of the asked type\n",
                     name_.c_str());
        std::abort();
    }
    return *t;
}

}  // namespace chuchu
