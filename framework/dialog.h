// Dialog bases: modal dialogs run with DialogBoxParamA, modeless ones made with
// CreateDialogParamA and offered every message by the message loop; one dialog procedure.
#pragma once

#include "framework/window.h"

class kwCDialogBase : public kwCWindow {
public:
    // templateId: the template's resource name or id (MAKEINTRESOURCEA).
    kwCDialogBase(const char* templateId, kwCWindow* parent);
    ~kwCDialogBase() override = default;

    // IDOK: data from the controls, result 1, Close; IDCANCEL: result 0, Close.
    int OnCommand(kwCMessage* msg, int id, int code) override;
    // The derived dialog creates its controls here; the answer is WM_INITDIALOG's.
    virtual int OnInitDialog();
    // direction 0: object data to the controls; 1: controls to the object data.
    virtual int ExchangeData(int direction);

    int HandleInitDialog();
    static w32::INT_PTR DialogProc(w32::HWND hwnd, w32::UINT msg, w32::WPARAM wParam, w32::LPARAM lParam);

    int GetResult() const { return result; }
    void SetResult(int value) { result = value; }
    bool IsExchanged() const { return exchanged; }

protected:
    bool exchanged = false;
    const char* templateId;
    int result = 0;
};

// A modal dialog, an object on the stack: Create runs it and returns when it has ended.
class kwCDialog : public kwCDialogBase {
public:
    kwCDialog(const char* templateId, kwCWindow* parent) : kwCDialogBase(templateId, parent) {}
    ~kwCDialog() override = default;
    // EndDialog with the result.
    void Close() override;
    // False (result -1) when the dialog could not be made.
    bool Create() override;
};

// A modeless dialog, made with new; it deletes itself when its window goes.
class kwCModelessDialog : public kwCDialogBase {
public:
    kwCModelessDialog(const char* templateId, kwCWindow* parent) : kwCDialogBase(templateId, parent) {}
    // Leaves the application's list of modeless dialogs.
    ~kwCModelessDialog() override;
    bool Create() override;

    kwCModelessDialog* nextModeless = nullptr;
};
