#include "framework/string.h"

#include <cstring>

kwCString::kwCString(const char* text) {
    size_t n = text ? std::strlen(text) : 0;
    Allocate(static_cast<int>(n));
    if (n > 0) std::memcpy(buffer, text, n);
}

kwCString& kwCString::operator=(const kwCString& other) {
    if (this != &other) InitCopy(&other);
    return *this;
}

kwCString::~kwCString() { Free(); }

void kwCString::InitCopy(const kwCString* other) {
    if (!other || other->IsEmpty()) {
        Free();
        return;
    }
    // other may be this string's own contents only through operator=, which excludes it.
    Allocate(other->length);
    std::memcpy(buffer, other->buffer, static_cast<size_t>(length));
}

void kwCString::Allocate(int n) {
    Free();
    if (n <= 0) return;
    // An allocation failure goes through the program's out-of-memory handler.
    buffer = new char[static_cast<size_t>(n) + 1];
    buffer[n] = '\0';
    length = n;
}

const char* kwCString::GetText() const { return buffer ? buffer : ""; }

void kwCString::Free() {
    delete[] buffer;
    buffer = nullptr;
    length = 0;
}
