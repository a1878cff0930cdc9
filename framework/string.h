// kwCString: a small owned, NUL-terminated text buffer (the error message, receive buffers).
#pragma once

class kwCString {
public:
    // The empty string: no buffer.
    kwCString() = default;
    // A copy of text; an empty or null text gives the empty string.
    explicit kwCString(const char* text);
    // A buffer of n characters (plus terminator) for the caller to fill; n <= 0: empty.
    explicit kwCString(int n) { InitSized(n); }
    kwCString(const kwCString& other) { InitCopy(&other); }
    kwCString& operator=(const kwCString& other);
    ~kwCString();

    // Copies other's text (absent or empty: the empty string).
    void InitCopy(const kwCString* other);
    void InitSized(int n) { Allocate(n); }
    // Frees the old buffer; for n > 0 makes n + 1 bytes with the terminator at index n.
    void Allocate(int n);

    // The text; "" (never null) when empty.
    const char* GetText() const;
    // The writable buffer of GetLength() + 1 bytes; null when empty.
    char* GetBuffer() { return buffer; }
    int GetLength() const { return length; }
    bool IsEmpty() const { return buffer == nullptr; }

private:
    void Free();

    int length = 0;
    char* buffer = nullptr;
};
