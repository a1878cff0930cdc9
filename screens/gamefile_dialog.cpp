/*
 * Runs the Windows open and save dialogs with an added panel that previews the selected game file.
 * Run fills in the dialog's structure and blocks until it closes; meanwhile HookProc builds the
 * panel and reacts to its messages. A change of selection makes the game read the file into three
 * buffers owned by the dialog object, and the thumbnail and the building table draw from two of
 * them. SaveGameAs and LoadGameFromDialog wrap this: they run the dialog, remember the folder and
 * then save or load.
 */
#include "screens/gamefile_dialog.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "framework/profile.h"
#include "framework/window.h"
#include "game/game.h"
#include "game/hexgeometry.h"
#include "screens/preview_controls.h"
#include "screens/screen_util.h"
#include "w32/ui/commdlg.h"
#include "w32/ui/dialog.h"

using namespace w32;

namespace {

constexpr int kPanelTemplate = 105;
constexpr int kNameId = 1000, kThumbId = 1001, kImageId = 1002, kBuildingId = 1003, kLimitLabelId = 1004,
              kLimitId = 1005, kDifficultyLabelId = 1006, kDifficultyId = 1007, kSizeId = 1008,
              kTableId = 1009, kSwitchId = 1010, kInfoLabelId = 1011, kCountLabelId = 1012, kInfoId = 1013;
constexpr size_t kPathBytes = 260;
constexpr size_t kTurnStateBytes = 108;
// Edit style the platform layer accepts without naming it: read-only.
constexpr DWORD kEditReadOnly = 0x0800, kEditMultiLine = 0x0004, kStaticRight = 0x0002;

// The one open file dialog: the hook is a plain function.
BRPCGameFileDialog* g_current = nullptr;

// The template is an empty child window, as the common dialog requires of a panel; CreatePanel
// adds the controls.
void RegisterPanel() {
    static const bool done = [] {
        RegisterDialogTemplate(kPanelTemplate, EmptyTemplate(WS_CHILD));
        return true;
    }();
    (void)done;
}

}  // namespace

// The three buffers get their full size here and must not be resized while the panel is open,
// because the thumbnail and the table hold raw pointers into header and cells.
BRPCGameFileDialog::BRPCGameFileDialog(BRPCGame& game, HWND owner)
    : game(game),
      owner(owner),
      header(kMapHeaderBytes, 0),
      turnState(kTurnStateBytes, 0),
      cells(kPreviewCellBufferBytes, 0) {
    g_current = this;
}

BRPCGameFileDialog::~BRPCGameFileDialog() {
    // Clears the pointer only if it is still this object's, so a dialog made later keeps its
    // place.
    if (g_current == this) g_current = nullptr;
}

HWND BRPCGameFileDialog::CurrentPanel() { return g_current ? g_current->panel : nullptr; }

// Accepts a dot, a lower-case "hx" and one more character of any kind: "a.hxd" and "a.hx1" pass,
// "a.HXD" and "a.txt" do not.
bool BRPCGameFileDialog::HasSaveExtension(const std::string& path) {
    if (path.size() < 4) return false;
    const char* e = path.c_str() + path.size() - 4;
    return e[0] == '.' && e[1] == 'h' && e[2] == 'x' && e[3] != 0;
}

// Lines end in a carriage return and line feed, as a multi-line edit control needs them. A side
// outside 0 to 8 has no colour name and shows as a dash.
std::string BRPCGameFileDialog::FileInformation(const SYSTEMTIME& t, int turn, int side) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "日　付：%02d/%02d/%02d\r\n時　間：%02d:%02d:%02d\r\nターン：%d\r\n担　当：%s",
                  t.wYear % 100, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, turn,
                  side >= 0 && side <= 8 ? GetCountryColorName(side) : "－");
    return text;
}

bool BRPCGameFileDialog::RunSave(const std::string& initialFolder) { return Run(true, initialFolder); }
bool BRPCGameFileDialog::RunLoad(const std::string& initialFolder) { return Run(false, initialFolder); }

bool BRPCGameFileDialog::Run(bool save, const std::string& initialFolder) {
    RegisterPanel();
    // Has to be set before the dialog opens, since the hook is called while the dialog function is
    // still running.
    g_current = this;
    requireExisting = !save;
    char file[kPathBytes] = {};
    // The filter is a list of pairs closed by two zeros; the second one is the literal's own
    // terminator.
    static const char kFilter[] = "Brakmoor(*.hxd)\0*.hxd\0";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initialFolder.c_str();
    ofn.lpstrTitle = save ? "名前を付けてｹﾞｰﾑを保存" : "ｹﾞｰﾑを再開する";
    ofn.lpstrDefExt = "hxd";
    // Only loading demands an existing file. No overwrite prompt is requested, as Run asks that
    // question itself further down.
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                OFN_NOTESTFILECREATE | (save ? 0 : OFN_FILEMUSTEXIST);
    ofn.lpfnHook = &BRPCGameFileDialog::HookProc;
    ofn.lpTemplateName = MAKEINTRESOURCEA(kPanelTemplate);
    const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    // The panel's windows are gone once the dialog returns, so the pointers to them are dropped
    // whether or not a file was chosen.
    panel = nullptr;
    thumbnail = nullptr;
    table = nullptr;
    if (!ok) return false;
    const std::string path = file;
    // The dialog has already closed here, so answering No ends the whole save instead of going
    // back to the file list. The path and folder then keep their former values.
    if (save && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        MessageBoxA(owner, "同じ名前のファイルが存在しています。\n上書きしますか？", "確認", MB_YESNO) !=
            IDYES)
        return false;
    fullPath = path;
    // nFileOffset is where the file name begins: for "C:\hx\a.hxd" it is 6, which leaves "C:\hx\"
    // with its final backslash.
    folder = path.substr(0, std::min<size_t>(ofn.nFileOffset, path.size()));
    return true;
}

// Receives the messages of the panel, which is a child of the common dialog; this is why the
// dialog itself is reached through GetParent(h). Returning 0 leaves a message to the default
// handling.
UINT_PTR BRPCGameFileDialog::HookProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    BRPCGameFileDialog* self = g_current;
    if (!self) return 0;
    switch (msg) {
        case WM_INITDIALOG:
            self->CreatePanel(h);
            return 1;
        case WM_NOTIFY: {
            const auto* n = reinterpret_cast<const OFNOTIFYA*>(lp);
            if (n->hdr.code == CDN_SELCHANGE) {
                // Runs whenever another entry is selected, so the preview follows the file list.
                self->OnSelectionChange(h);
            } else if (n->hdr.code == CDN_FILEOK && self->requireExisting) {
                char path[kPathBytes] = {};
                SendMessageA(GetParent(h), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
                const DWORD a = GetFileAttributesA(path);
                if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) {
                    char caption[64] = {};
                    GetWindowTextA(GetParent(h), caption, sizeof caption);
                    std::string text =
                        std::string(path) +
                        "\nファイルが見つかりません。\n指定したファイル名が正しいかどうか確認してください。";
                    MessageBoxA(h, text.c_str(), caption, MB_ICONWARNING | MB_OK);
                    // The refusal takes both steps: a nonzero DWL_MSGRESULT and a nonzero return
                    // value. Together they keep the dialog open for another choice.
                    SetWindowLongPtrA(h, DWL_MSGRESULT, 1);
                    return 1;
                }
            }
            return 0;
        }
        case WM_COMMAND: {
            const int id = LOWORD(wp);
            // The radios mark themselves; what remains is to switch the mode and render before
            // asking for a repaint.
            if ((id == kImageId || id == kBuildingId) && self->thumbnail) {
                self->thumbnail->buildingMode = id == kBuildingId ? 1 : 0;
                self->thumbnail->Render();
                InvalidateRect(self->thumbnail->GetHandle(), nullptr, FALSE);
                return 1;
            }
            return 0;
        }
        case WM_DESTROY:
            // Drops the wrapper while the window is being destroyed, so it does not outlive the
            // handle it is attached to.
            self->panelWindow.reset();
            return 0;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            // Owner-drawn controls send their paint requests to the parent, so the hook passes
            // them on by control id. The pointers are tested because they are null until
            // CreatePanel has made the controls.
            if (item->CtlID == kThumbId && self->thumbnail) return self->thumbnail->OnDrawItem(item) ? 1 : 0;
            if (item->CtlID == kTableId && self->table) return self->table->OnDrawItem(item) ? 1 : 0;
            return 0;
        }
        default:
            return 0;
    }
}

void BRPCGameFileDialog::CreatePanel(HWND h) {
    panel = h;
    SetWindowPos(h, nullptr, 0, 0, 510, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND common = GetParent(h);
    RECT r{};
    GetWindowRect(common, &r);
    // The panel is 510 wide, so a narrower common dialog is widened to match while keeping its
    // height.
    if (r.right - r.left < 510)
        SetWindowPos(common, nullptr, 0, 0, 510, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Must exist before the thumbnail and the table, which take it as their parent.
    panelWindow = std::make_unique<kwCAttachedWindow>(h);
    HFONT f = GameFont(&game, 12, 400);
    MakeChildControl(h, "Static", "マップ名：", 0, kNameId, 8, 0, 300, 12, f);
    thumbnail = new BRPCMapThumbnail(panelWindow.get(), &game, kThumbId, 8, 16, WS_VISIBLE);
    MakeChildControl(h, "Static", "表示切替：", kStaticRight, kSwitchId, 157, 16, 60, 12, f);
    MakeChildControl(h, "Button", "ｲﾒｰｼﾞ", BS_AUTORADIOBUTTON | WS_GROUP, kImageId, 217, 16, 48, 12, f);
    MakeChildControl(h, "Button", "建物", BS_AUTORADIOBUTTON, kBuildingId, 217, 31, 48, 12, f);
    // Matches buildingMode = 0 below; the two have to start out in agreement.
    CheckDlgButton(h, kImageId, BST_CHECKED);
    MakeChildControl(h, "Static", "難易度：", kStaticRight, kDifficultyLabelId, 157, 46, 60, 12, f);
    MakeChildControl(h, "Static", "", 0, kDifficultyId, 217, 46, 60, 12, f);
    MakeChildControl(h, "Static", "ﾀｰﾝ制限：", kStaticRight, kLimitLabelId, 157, 60, 60, 12, f);
    MakeChildControl(h, "Static", "", 0, kLimitId, 217, 60, 60, 12, f);
    MakeChildControl(h, "Static", "ファイル情報：", 0, kInfoLabelId, 157, 94, 84, 12, f);
    MakeChildControl(h, "Edit", "", WS_BORDER | kEditMultiLine | kEditReadOnly, kInfoId, 157, 108, 103, 52,
                     f);
    MakeChildControl(h, "Static", "サイズ：", 0, kSizeId, 293, 16, 96, 12, f);
    MakeChildControl(h, "Static", "建物数：", 0, kCountLabelId, 293, 40, 48, 12, f);
    table = new BRPCBuildingCountTable(panelWindow.get(), &game, kTableId, 293, 54, WS_VISIBLE);
    // Both controls share these buffers, so a newly read file reaches them without setting the
    // pointers again.
    thumbnail->previewHeader = header.data();
    thumbnail->previewCells = cells.data();
    thumbnail->hasData = 0;
    thumbnail->buildingMode = 0;
    thumbnail->Clear();
    table->previewHeader = header.data();
    table->previewCells = cells.data();
    table->ClearCounts();
}

void BRPCGameFileDialog::OnSelectionChange(HWND h) {
    char path[kPathBytes] = {};
    SendMessageA(GetParent(h), CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    const DWORD a = GetFileAttributesA(path);
    // Folders, missing files and other extensions empty the preview, so details of the file
    // selected before do not linger.
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY) || !HasSaveExtension(path)) {
        ClearPreview(h);
        return;
    }
    ShowSavePreview(h, path);
}

void BRPCGameFileDialog::ShowSavePreview(HWND h, const std::string& path) {
    const BRPCSavePreviewBuffers buffers{header.data(), turnState.data(), cells.data()};
    if (!game.ReadSavePreview(path, buffers)) {
        ClearPreview(h);
        return;
    }
    char name[40];
    // The title at 568 is preferred; if its first byte is zero, the one at 530 is used.
    const bool named = header[568] != 0;
    CopyTitleText(name, header.data() + (named ? 568 : 530), named ? 42 : 32);
    SetDlgItemTextA(h, kNameId, (std::string("マップ名：") + name).c_str());
    SYSTEMTIME local{};
    WIN32_FIND_DATAA fd{};
    // The search serves to get the last write time, which is in UTC and is converted for display.
    // If nothing is found, the time stays all zero and is shown that way.
    HANDLE find = FindFirstFileA(path.c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        FILETIME lt{};
        FileTimeToLocalFileTime(&fd.ftLastWriteTime, &lt);
        FileTimeToSystemTime(&lt, &local);
    }
    // Numbers are stored low byte first: bytes 44 and 1 give 44 + 256 = 300. A side stored as two
    // bytes of 255 becomes 65535, which FileInformation shows as a dash.
    const int turn = turnState[0] | (turnState[1] << 8);
    const int side = turnState[4] | (turnState[5] << 8);
    SetDlgItemTextA(h, kInfoId, FileInformation(local, turn, side).c_str());
    SetDlgItemTextA(h, kDifficultyId, GetDifficultyStars(header[564]));
    char limit[16];
    std::snprintf(limit, sizeof limit, "%d", header[566] | (header[567] << 8));
    SetDlgItemTextA(h, kLimitId, limit);
    if (thumbnail) {
        // Marks the buffers as filled before rendering; ClearPreview resets the mark.
        thumbnail->hasData = 1;
        thumbnail->Render();
        InvalidateRect(thumbnail->GetHandle(), nullptr, FALSE);
    }
    if (table) {
        table->Recount();
        InvalidateRect(table->GetHandle(), nullptr, FALSE);
    }
}

// The name and size controls hold caption and value in one text, so they go back to the bare
// caption instead of becoming empty. The buffers keep their old bytes; hasData = 0 marks them as
// not to be shown.
void BRPCGameFileDialog::ClearPreview(HWND h) {
    SetDlgItemTextA(h, kLimitId, "");
    SetDlgItemTextA(h, kDifficultyId, "");
    SetDlgItemTextA(h, kInfoId, "");
    SetDlgItemTextA(h, kNameId, "マップ名：");
    SetDlgItemTextA(h, kSizeId, "サイズ：");
    if (thumbnail) {
        thumbnail->hasData = 0;
        thumbnail->Clear();
        InvalidateRect(thumbnail->GetHandle(), nullptr, FALSE);
    }
    if (table) {
        table->ClearCounts();
        InvalidateRect(table->GetHandle(), nullptr, FALSE);
    }
}

namespace {

void RememberFolder(const std::string& folder) {
    kwCProfile key("Environment", "SaveGamePath");
    key.WriteString(folder.c_str());
}

}  // namespace

// False means that the dialog was cancelled, overwriting was declined or the save failed. The
// folder is stored before saving, so it is remembered even if the save fails.
bool SaveGameAs(BRPCGame& game, HWND owner, const std::string& initialFolder) {
    BRPCGameFileDialog dialog(game, owner);
    if (!dialog.RunSave(initialFolder)) return false;
    RememberFolder(dialog.GetFolder());
    return game.SaveToFile(dialog.GetFullPath(), 1);
}

// Stores its folder under the same entry as saving does, so the latest of the two wins. This too
// happens before the file is read.
bool LoadGameFromDialog(BRPCGame& game, HWND owner, const std::string& initialFolder) {
    BRPCGameFileDialog dialog(game, owner);
    if (!dialog.RunLoad(initialFolder)) return false;
    RememberFolder(dialog.GetFolder());
    return game.LoadFromFile(dialog.GetFullPath());
}
