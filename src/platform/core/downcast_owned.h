// The owned down-cast: an object handed over as its base comes back as a T, or not at
// all. Streams, the resource file and groups hand out objects of a kind they learn only
// while reading, and each of them wants only one kind.
#pragma once

#include <memory>

// P as a T, still owned; none when P holds no T, and the object is then destroyed.
template <class T, class U>
std::unique_ptr<T> DowncastOwned(std::unique_ptr<U> P) {
    auto* Typed = dynamic_cast<T*>(P.get());
    if (!Typed) return nullptr;
    P.release();
    return std::unique_ptr<T>(Typed);
}
