// The open and save file dialog.
#include "w32/ui/commdlg.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "w32/sys/codepage.h"
#include "w32/sys/kernel.h"
#include "w32/sys/path.h"
#include "w32/ui/dialog_internal.h"
#include "w32/ui/internal.h"
#include "w32/ui/msgbox.h"

namespace w32 {
namespace {

// Shows a modal file picker and writes the chosen path back into the caller's OPENFILENAMEA. Run
// builds one FileDlg on its stack and passes its address to FileDlgProc, which keeps it in
// DWL_USER and lets Init create the controls, the first listing and the hook's child. List clicks,
// typing and the type box change that state or the name box; TryOk then checks the resulting path,
// asks the hook, and has Store fill in the structure. The dialog result 1 becomes TRUE. A policy,
// when set, answers in place of all this.
std::mutex g_policyMu;
// Read and replaced only under g_policyMu. An empty function means the real dialog is shown.
FileDialogPolicy g_policy;

// Client size of the standard controls laid out by Init: the rightmost ends at x = 412 and the
// lowest at y = 256. A control added below that needs a larger kStandardHeight, since the hook's
// child starts exactly there.
constexpr int kWidth = 420;
constexpr int kStandardHeight = 262;

// One row of the list. The name is kept bare, without the brackets shown around folders, so it can
// be joined to a path.
struct Entry {
    std::string name;
    bool folder = false;
};

// The state of one dialog run. It borrows the caller's structure through ofn, which must outlive
// the dialog.
struct FileDlg {
    OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    std::string folder;  // "" is the current folder
    // Description first, patterns second. ParseFilter returns at least one pair, so
    // filters[filter] is valid.
    std::vector<std::pair<std::string, std::string>> filters;
    // 0-based, while nFilterIndex in the structure is 1-based; Run and Store convert.
    size_t filter = 0;
    // In the same order as the list box rows, because OnList uses the row number as an index here.
    std::vector<Entry> entries;
    // Null when the caller has no hook; Notify and Fit then leave the child out.
    HWND child = nullptr;
};

// True only when the path exists and is of the asked kind: a file is not found when a folder is
// wanted. An empty path stands for the current folder.
bool Exists(const std::string& path, bool folder) {
    DWORD a = GetFileAttributesA(path.empty() ? "." : path.c_str());
    // The failure value has every bit set, the directory bit included, so without the first test a
    // missing path would pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// The last '\' or '/' that is a separator, not the trail byte of a double-byte character.
size_t LastSeparator(const std::string& s) {
    size_t at = std::string::npos;
    // Steps by whole characters. In Shift_JIS, for example, 表 is 0x95 0x5C, and its second byte
    // would otherwise be taken for a backslash.
    for (size_t i = 0; i < s.size(); i += cp::CharLength(s, i))
        if (s[i] == '\\' || s[i] == '/') at = i;
    return at;
}

// A folder and a name in it; a folder written with its closing separator gets no second one.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // An empty name is allowed: "save" gives "save\" and "save\" stays as it is.
    if (LastSeparator(folder) == folder.size() - 1) return folder + name;
    return folder + "\\" + name;
}

// A typed name in the shown folder; a full path (from the root or with a drive) stands as typed.
std::string InFolder(const std::string& folder, const std::string& name) {
    // "C:a.txt" and "\a.txt" stand as typed, while "sub\a.txt" is placed under the folder. The
    // length test makes sure the colon is a character of its own.
    const bool full = !name.empty() && (name[0] == '\\' || name[0] == '/' ||
                                        (name.size() >= 2 && name[1] == ':' && cp::CharLength(name, 0) == 1));
    return full ? name : Join(folder, name);
}

// Walks the NUL-separated list by stepping over each string and its NUL.
// "Text\0*.txt;*.log\0All\0*.*\0\0" gives two pairs. A null or empty list falls through to the
// default pair.
std::vector<std::pair<std::string, std::string>> ParseFilter(LPCSTR f) {
    std::vector<std::pair<std::string, std::string>> out;
    // Stops after 64 pairs.
    for (int guard = 0; f && *f && guard < 64; ++guard) {
        std::string desc = f;
        f += desc.size() + 1;
        // A description with no pattern after it ends the list and is dropped.
        if (!*f) break;
        std::string pat = f;
        f += pat.size() + 1;
        out.push_back({desc, pat});
    }
    // Keeps the result non-empty, which Relist relies on when it indexes the filters.
    if (out.empty()) out.push_back({"*.*", "*.*"});
    return out;
}

// Tries the patterns between semicolons in turn. For "*.a;*.b" the first piece ends at 3, the next
// starts at 4 and runs to the end.
bool Matches(const std::string& patterns, const std::string& name) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string p = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "*.*" is accepted without the matcher, so names without a dot pass too.
        if (p == "*.*" || cp::WildcardMatch(p, name)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

HWND Item(HWND dlg, int id) { return GetDlgItem(dlg, id); }

// The notification lives on this stack frame, so a hook may use it only during the call. Without a
// child, result is left untouched and the caller must have set it beforehand.
void Notify(HWND dlg, FileDlg* s, UINT code, LRESULT* result = nullptr) {
    if (!s->child) return;
    OFNOTIFYA n{{dlg, 0, code}, s->ofn, nullptr};
    LRESULT r = SendMessageA(s->child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    if (result) *result = r;
}

// Reads the folder again and rebuilds entries and the list box together, so that rows and indexes
// agree. The filter applies to files only; folders are all kept so the user can still move around.
// A search that fails leaves the list empty.
void Relist(HWND dlg, FileDlg* s) {
    s->entries.clear();
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(Join(s->folder, "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        // Files are held back and appended after the loop, which puts all folders first.
        std::vector<Entry> files;
        do {
            bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (isDir)
                s->entries.push_back({fd.cFileName, true});
            else if (Matches(s->filters[s->filter].second, fd.cFileName))
                files.push_back({fd.cFileName, false});
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        s->entries.insert(s->entries.end(), files.begin(), files.end());
    }
    HWND list = Item(dlg, kFileDlgList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const auto& e : s->entries) {
        std::string shown = e.folder ? "[" + e.name + "]" : e.name;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SetDlgItemTextA(dlg, kFileDlgFolder, s->folder.empty() ? "." : s->folder.c_str());
}

// The hook is told last, so a CDM_GETFOLDERPATH sent from its handler already answers with the new
// folder.
void EnterFolder(HWND dlg, FileDlg* s, const std::string& folder) {
    s->folder = folder;
    Relist(dlg, s);
    Notify(dlg, s, CDN_FOLDERCHANGE);
}

void Up(HWND dlg, FileDlg* s) {
    // A folder given with a closing separator ("save\\") goes up to its parent at once.
    std::string folder = s->folder;
    while (folder.size() > 1 && LastSeparator(folder) == folder.size() - 1) folder.pop_back();
    // With the closing separators gone, "data\save" goes to "data", and a plain "data" goes to "",
    // the current folder.
    size_t sep = LastSeparator(folder);
    std::string last = sep == std::string::npos ? folder : folder.substr(sep + 1);
    // Cutting off a ".." would lead down again, so one more is added: "..\.." becomes "..\..\.."
    // and "" becomes "..".
    if (folder.empty() || last == "..")
        EnterFolder(dlg, s, Join(folder, ".."));
    else
        EnterFolder(dlg, s, sep == std::string::npos ? "" : folder.substr(0, sep));
}

std::string EditName(HWND dlg) {
    // Limits a typed name to MAX_PATH - 1 bytes. The zeroed buffer makes a read that writes
    // nothing come out as an empty name.
    char buf[MAX_PATH] = {};
    GetDlgItemTextA(dlg, kFileDlgName, buf, sizeof buf);
    return buf;
}

// The path the dialog would answer now: the folder and the typed name with the default extension.
std::string CurrentPath(HWND dlg, FileDlg* s) {
    std::string name = EditName(dlg);
    // With nothing typed the answer is the folder with a closing separator, or "" when the folder
    // is empty.
    if (name.empty()) return Join(s->folder, "");
    size_t sep = LastSeparator(name);
    // Only the last part is searched for a dot, so "v1.2\slot" still gets the default extension.
    std::string base = sep == std::string::npos ? name : name.substr(sep + 1);
    // With the default extension "sav", "slot" becomes "slot.sav"; "slot.txt" and "slot." already
    // have a dot and stay. This applies to opening as well as saving.
    if (base.find('.') == std::string::npos && s->ofn->lpstrDefExt && *s->ofn->lpstrDefExt)
        name += std::string(".") + s->ofn->lpstrDefExt;
    return InFolder(s->folder, name);
}

// Returns the size needed with its NUL whether or not it copied, so a caller can ask with a null
// buffer first. "abc" with size 3 returns 4 and writes nothing.
LRESULT Answer(const std::string& text, WPARAM size, LPARAM buf) {
    auto needed = static_cast<LRESULT>(text.size() + 1);
    if (!buf || size < text.size() + 1) return needed;
    text.copy(reinterpret_cast<char*>(buf), text.size());
    // std::string::copy adds no terminator.
    reinterpret_cast<char*>(buf)[text.size()] = '\0';
    return needed;
}

bool Store(FileDlg* s, const std::string& path) {
    OPENFILENAMEA* o = s->ofn;
    // Checked before anything is written, so on failure the caller's structure is unchanged.
    if (!o->lpstrFile || o->nMaxFile < path.size() + 1) return false;
    path.copy(o->lpstrFile, path.size());
    o->lpstrFile[path.size()] = '\0';
    size_t sep = LastSeparator(path);
    size_t nameAt = sep == std::string::npos ? 0 : sep + 1;
    size_t dot = path.rfind('.');
    // For "save\a.txt" the separator is at 4, so the file offset is 5 and the extension offset 7.
    o->nFileOffset = static_cast<WORD>(nameAt);
    // A dot inside a folder name does not count. "v1.0\slot" has its dot at 2, before the name at
    // 5, so the extension offset is 9, the position of the closing NUL.
    o->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameAt ? dot + 1 : path.size());
    if (o->lpstrFileTitle && o->nMaxFileTitle > 0) {
        std::string title = path.substr(nameAt).substr(0, o->nMaxFileTitle - 1);
        title.copy(o->lpstrFileTitle, title.size());
        o->lpstrFileTitle[title.size()] = '\0';
    }
    // Reports the type the user left selected, back in 1-based form.
    o->nFilterIndex = static_cast<DWORD>(s->filter + 1);
    return true;
}

// Each failed check returns without EndDialog, which leaves the dialog open for another try.
void TryOk(HWND dlg, FileDlg* s) {
    std::string name = EditName(dlg);
    if (name.empty()) return;
    // Tested on the name as typed, before CurrentPath could add the default extension and turn a
    // folder name into a file name.
    if (Exists(InFolder(s->folder, name), true)) {  // a folder name opens the folder
        EnterFolder(dlg, s, InFolder(s->folder, name));
        SetDlgItemTextA(dlg, kFileDlgName, "");
        return;
    }
    std::string path = CurrentPath(dlg, s);
    size_t sep = LastSeparator(path);
    std::string folder = sep == std::string::npos ? "" : path.substr(0, sep);
    char caption[64] = {};
    GetWindowTextA(dlg, caption, sizeof caption);
    DWORD f = s->ofn->Flags;
    // Comes before the file check so that a missing folder gets its own message. A path without a
    // separator has the folder "", which Exists takes as the current one.
    if ((f & OFN_PATHMUSTEXIST) && !Exists(folder, true)) {
        MessageBoxA(dlg, (path + "\nパスが存在しません。").c_str(), caption, MB_ICONWARNING);
        return;
    }
    bool exists = Exists(path, false);
    if ((f & OFN_FILEMUSTEXIST) && !exists) {
        MessageBoxA(dlg, (path + "\nファイルが見つかりません。").c_str(), caption, MB_ICONWARNING);
        return;
    }
    if (s->save && (f & OFN_OVERWRITEPROMPT) && exists &&
        MessageBoxA(dlg, (path + " は既に存在します。\n上書きしますか?").c_str(), caption,
                    MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    // Starts at 0 because Notify does not set it when there is no hook child.
    LRESULT refuse = 0;
    // The hook is asked after the built-in checks have passed; a nonzero reply keeps the dialog
    // open.
    Notify(dlg, s, CDN_FILEOK, &refuse);
    if (refuse) return;
    // A path that does not fit the caller's buffer closes the dialog with 0, the same result as
    // cancelling.
    EndDialog(dlg, Store(s, path) ? 1 : 0);
}

HWND Control(HWND dlg, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    // For a child window the menu argument carries the control id. Labels that no code looks up
    // use -1.
    HWND c = CreateWindowExA(0, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h, dlg,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    // Gives the control the dialog's own font; FALSE asks for no redraw.
    SendMessageA(c, WM_SETFONT, SendMessageA(dlg, WM_GETFONT, 0, 0), FALSE);
    return c;
}

// The hook has its own signature; this dialog procedure calls it. The hook being created is
// known before the child has a property to hold it.
constexpr const char* kHookProp = "w32.ofn.hook";
// Set only while MakeChild creates the child. Being per thread, it keeps dialogs opened on
// different threads from seeing each other's hook.
thread_local LPOFNHOOKPROC t_creatingHook = nullptr;

INT_PTR CALLBACK HookCaller(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto hook = reinterpret_cast<LPOFNHOOKPROC>(GetPropA(h, kHookProp));
    // The first message to arrive stores the hook on the window; later ones find it in the
    // property, after t_creatingHook has been cleared.
    if (!hook && t_creatingHook) {
        hook = t_creatingHook;
        SetPropA(h, kHookProp, reinterpret_cast<HANDLE>(hook));
    }
    // The hook was read above, so it still receives this last message after the property is gone.
    if (msg == WM_NCDESTROY) RemovePropA(h, kHookProp);
    return hook ? static_cast<INT_PTR>(hook(h, msg, wp, lp)) : FALSE;
}

void MakeChild(HWND dlg, FileDlg* s) {
    OPENFILENAMEA* o = s->ofn;
    // Both the flag and a function are needed; a template without a hook creates no child.
    if (!(o->Flags & OFN_ENABLEHOOK) || !o->lpfnHook) return;
    DialogTemplate t;
    // Without a template, or when it is not found, the hook still gets an empty child of zero size
    // to receive messages.
    t.cx = t.cy = 0;
    DialogTemplate found;
    if ((o->Flags & OFN_ENABLETEMPLATE) && ui::FindTemplate(o->lpTemplateName, &found)) t = found;
    // A template may describe a top-level window. Its frame and popup styles are removed so it can
    // sit inside the dialog, and WS_VISIBLE so it stays hidden until it is in place.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | WS_SYSMENU)) | WS_CHILD |
              WS_CLIPSIBLINGS;
    t.caption.clear();
    // Must be set before the call, because the window procedure already receives messages during
    // creation.
    t_creatingHook = o->lpfnHook;
    s->child = ui::CreateFromTemplate(o->hInstance, t, dlg, HookCaller, reinterpret_cast<LPARAM>(o));
    t_creatingHook = nullptr;
    if (s->child) {
        // SWP_NOSIZE keeps the template's size; only the position is used.
        SetWindowPos(s->child, nullptr, 0, kStandardHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(s->child, SW_SHOWNA);
    }
}

// Sizes the dialog around the standard controls and the hook's child (which may have resized).
void Fit(HWND dlg, FileDlg* s) {
    int w = kWidth, h = kStandardHeight;
    if (s->child) {
        RECT r;
        GetWindowRect(s->child, &r);
        // The child widens the dialog only when it is broader than the standard controls, but its
        // height is always added. A 500 by 80 child gives a client area of 500 by 342.
        w = std::max<int>(w, r.right - r.left);
        h += r.bottom - r.top;
    }
    RECT frame{0, 0, w, h};
    // Grows the client rectangle to include border and caption. Its left and top may become
    // negative, hence the subtraction for the size.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE)));
    int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    SetWindowPos(dlg, nullptr, (GetSystemMetrics(SM_CXSCREEN) - fw) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - fh) / 2, fw, fh, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Init(HWND dlg, FileDlg* s) {
    Control(dlg, "Static", "場所:", SS_LEFT, 8, 12, 40, 16, -1);
    Control(dlg, "Static", "", SS_LEFT, 50, 12, 300, 16, kFileDlgFolder);
    Control(dlg, "Button", "上へ", BS_PUSHBUTTON | WS_TABSTOP, 360, 8, 52, 22, kFileDlgUp);
    Control(dlg, "ListBox", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, 8,
            36, 404, 160, kFileDlgList);
    Control(dlg, "Static", "ファイル名:", SS_LEFT, 8, 208, 80, 16, -1);
    Control(dlg, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 90, 204, 240, 22, kFileDlgName);
    Control(dlg, "Button", s->save ? "保存" : "開く", BS_DEFPUSHBUTTON | WS_TABSTOP, 340, 204, 72, 24, IDOK);
    Control(dlg, "Static", "ファイルの種類:", SS_LEFT, 8, 236, 80, 16, -1);
    HWND type = Control(dlg, "ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP, 90, 232, 240, 22, kFileDlgType);
    Control(dlg, "Button", "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 340, 232, 72, 24, IDCANCEL);
    for (const auto& f : s->filters)
        SendMessageA(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    // Must follow the loop, since the row to select has to exist.
    SendMessageA(type, CB_SETCURSEL, s->filter, 0);
    std::string initial = s->ofn->lpstrFile ? std::string(s->ofn->lpstrFile) : std::string();
    size_t sep = LastSeparator(initial);
    s->folder = s->ofn->lpstrInitialDir ? s->ofn->lpstrInitialDir : "";
    // A folder in lpstrFile wins over lpstrInitialDir: "save\a.txt" starts in "save" with "a.txt"
    // in the name box.
    if (sep != std::string::npos) s->folder = initial.substr(0, sep), initial = initial.substr(sep + 1);
    // Without a starting folder the dialog opens in the current one, named in full, so that the
    // chosen path and its folder offset name a folder the caller can keep and start from again.
    if (s->folder.empty()) {
        // The error_code overload does not throw. On failure the folder stays "" and is shown as
        // ".".
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (!error) s->folder = path::ToProgram(current.string());
    }
    SetDlgItemTextA(dlg, kFileDlgName, initial.c_str());
    Relist(dlg, s);
    MakeChild(dlg, s);
    // Fitted once so the hook sees the finished layout at CDN_INITDONE, and again afterwards
    // because the hook may resize its child there.
    Fit(dlg, s);
    Notify(dlg, s, CDN_INITDONE);
    Fit(dlg, s);
}

void OnList(HWND dlg, FileDlg* s, WORD code) {
    // With no selection LB_ERR (-1) turns into a huge index, which the range check rejects.
    auto i = static_cast<size_t>(SendDlgItemMessageA(dlg, kFileDlgList, LB_GETCURSEL, 0, 0));
    if (i >= s->entries.size()) return;
    const Entry& e = s->entries[i];
    // Selecting a folder leaves the typed name alone; only files are copied into the box.
    if (code == LBN_SELCHANGE && !e.folder) {
        SetDlgItemTextA(dlg, kFileDlgName, e.name.c_str());
        Notify(dlg, s, CDN_SELCHANGE);
    } else if (code == LBN_DBLCLK) {
        // Opening a folder rebuilds entries and ends the life of e, so it must not be used after
        // that call. For a file, TryOk reads the name box, not the row.
        if (e.folder)
            EnterFolder(dlg, s, e.name == ".." ? Join(s->folder, "..") : Join(s->folder, e.name));
        else
            TryOk(dlg, s);
    }
}

INT_PTR CALLBACK FileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until WM_INITDIALOG stores the pointer; earlier messages are left to the default
    // handling.
    auto* s = reinterpret_cast<FileDlg*>(GetWindowLongPtrA(dlg, DWL_USER));
    if (msg == WM_INITDIALOG) {
        s = reinterpret_cast<FileDlg*>(lp);
        SetWindowLongPtrA(dlg, DWL_USER, lp);
        Init(dlg, s);
        // Typing goes to the name box from the start.
        SetFocus(GetDlgItem(dlg, kFileDlgName));
        // FALSE tells the dialog manager that the focus has already been set.
        return FALSE;
    }
    if (!s) return FALSE;
    switch (msg) {
        case CDM_GETFILEPATH:
            // A dialog procedure's return value only says whether the message was handled, so the
            // answer itself goes through DWL_MSGRESULT.
            SetWindowLongPtrA(dlg, DWL_MSGRESULT, Answer(CurrentPath(dlg, s), wp, lp));
            return TRUE;
        case CDM_GETFOLDERPATH:
            SetWindowLongPtrA(dlg, DWL_MSGRESULT, Answer(s->folder.empty() ? "." : s->folder, wp, lp));
            return TRUE;
        case CDM_GETSPEC:
            SetWindowLongPtrA(dlg, DWL_MSGRESULT, Answer(EditName(dlg), wp, lp));
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case IDOK:
                    TryOk(dlg, s);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dlg, 0);
                    return TRUE;
                case kFileDlgUp:
                    if (HIWORD(wp) == BN_CLICKED) Up(dlg, s);
                    return TRUE;
                case kFileDlgList:
                    OnList(dlg, s, HIWORD(wp));
                    return TRUE;
                case kFileDlgType:
                    if (HIWORD(wp) == CBN_SELCHANGE) {
                        auto sel =
                            static_cast<size_t>(SendDlgItemMessageA(dlg, kFileDlgType, CB_GETCURSEL, 0, 0));
                        // Without a selection CB_ERR becomes a huge value and the previous filter
                        // stays.
                        if (sel < s->filters.size()) s->filter = sel;
                        Relist(dlg, s);
                        Notify(dlg, s, CDN_TYPECHANGE);
                    }
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

BOOL Run(LPOPENFILENAMEA ofn, bool save) {
    if (!ofn) return FALSE;
    {
        std::lock_guard<std::mutex> lk(g_policyMu);
        if (g_policy) {
            FileDialogPolicy p = g_policy;
            return p(save, ofn);
        }
    }
    FileDlg s;
    s.ofn = ofn;
    s.save = save;
    s.filters = ParseFilter(ofn->lpstrFilter);
    // With three filters, 2 selects index 1, while 0 or 4 falls back to the first.
    s.filter = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= s.filters.size() ? ofn->nFilterIndex - 1 : 0;
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
    t.caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "名前を付けて保存" : "ファイルを開く");
    // A placeholder size; Fit sets the real one during WM_INITDIALOG.
    t.cx = 10;
    t.cy = 10;
    // The call is modal, so s stays alive for as long as the dialog uses it. Any result other than
    // 1 counts as FALSE.
    return DialogBoxIndirectParamA(ofn->hInstance, &t, ofn->hwndOwner, FileDlgProc,
                                   reinterpret_cast<LPARAM>(&s)) == 1;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return Run(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return Run(ofn, true); }

void SetFileDialogPolicy(FileDialogPolicy policy) {
    std::lock_guard<std::mutex> lk(g_policyMu);
    g_policy = std::move(policy);
}

}  // namespace w32
