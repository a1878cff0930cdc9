// The framework's error family. A failure is thrown as a newly allocated error object
// (throw new kwCFileError(...)); the catcher takes a kwCError*, may Show it, and deletes it.
#pragma once

#include "framework/string.h"
#include "w32/types.h"

class kwCError {
public:
    // A copy of message is kept (absent: empty).
    kwCError(int code, const kwCString* message);
    virtual ~kwCError() = default;
    kwCError(const kwCError&) = delete;
    kwCError& operator=(const kwCError&) = delete;

    // Shows text in a message box with MB_OK; the caption is the message (the system's default
    // caption when it is empty). A null owner stands for the main window when one is set.
    // Answers the box's result. Subclasses pick their text by code and call this.
    virtual int Show(w32::HWND owner, const char* text);

    int GetCode() const { return code; }
    const kwCString& GetMessage() const { return message; }

    // Where a null owner is taken from: the application sets a function that answers its main
    // window (or null). Unset: no owner.
    using OwnerLookup = w32::HWND (*)();
    static void SetMainWindowLookup(OwnerLookup lookup);

protected:
    kwCString message;
    int code;
};
