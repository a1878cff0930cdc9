/*
 * Lists the map or campaign files of one folder as clickable titles and answers the path of the
 * one chosen. The constructor reads the files into entries before there is a window, so
 * OnInitDialog can size the dialog and create its controls from the count. pageStart ties the rest
 * together: the page buttons move it, RefreshItems shows the entries that follow it, and Choose
 * adds it to the item number to find the entry. A choice closes with result 1, while cancelling,
 * closing or a right click gives 0.
 */
#include "screens/newgame_dialog.h"

#include <algorithm>
#include <cstring>

#include "framework/profile.h"
#include "framework/sound.h"
#include "game/campaign.h"
#include "game/game.h"
#include "game/scenario.h"
#include "game/textreader.h"
#include "screens/preview_controls.h"
#include "screens/screen_util.h"
#include "windows/main_services.h"

using namespace w32;

namespace {

constexpr int kPrevId = 1020, kNextId = 1021, kOkId = 1022, kEmptyTextId = 1023, kPageLabelId = 1024;
// Item ids run from here to 1019 with a page of 20, so a larger page would run into kPrevId at
// 1020.
constexpr int kFirstItemId = 1000;
constexpr int kItemHeight = 26;
constexpr int kPageSound = 10;
constexpr size_t kMapNameAt = 568, kMapNameBytes = 42, kOldNameAt = 530, kOldNameBytes = 32;
constexpr size_t kStyleAt = 527, kColourAt = 528;

// Fills title, style and colour only; the caller has already set the path. On false the entry is
// untouched and the caller drops it.
bool ReadScenarioTitle(const std::string& path, BRPCNewGameEntry& e) {
    BRPCScenarioData data;
    if (!BRPCScenarioReader::ReadFile(path, data)) return false;
    const uint8_t* h = data.mapHeader.data();
    char text[40];
    // The field at 568 is used when its first byte is not zero, else the one at 530. CopyTitleText
    // stops at 39 bytes, so even the 42-byte field fits text with its closing zero.
    if (h[kMapNameAt] != 0)
        CopyTitleText(text, h + kMapNameAt, kMapNameBytes);
    else
        CopyTitleText(text, h + kOldNameAt, kOldNameBytes);
    e.title = text;
    e.style = h[kStyleAt];
    e.colour = h[kColourAt];
    return true;
}

bool ReadCampaignTitle(const std::string& path, BRPCNewGameEntry& e) {
    uint8_t record[kCampaignTitleRecordBytes] = {};
    // Only slot 0 gets a buffer, because the list needs nothing but the title record; the other
    // slots stay zeroed.
    BRPCCampaignReader::Table table{};
    table[0] = {record, sizeof record};
    BRPCCampaignReader reader(table);
    if (!reader.ReadFile(path)) return false;
    char text[40];
    CopyTitleText(text, record, 35);
    e.title = text;
    e.style = record[35];
    e.colour = record[36];
    return true;
}

}  // namespace

std::string GetNewGameFolder(const std::string& programFolder) {
    std::string folder;
    // The default must be in the string before ReadString works on that same string.
    MakeDataPath(folder, programFolder, "", 7);
    kwCProfile key("Environment", "NewGamePath");
    key.ReadString(folder);
    if (folder.size() > 1023) folder.resize(1023);
    // empty() has to be tested first, since back() on an empty string is undefined. Callers rely
    // on the closing backslash to append a file name directly.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::vector<BRPCNewGameEntry> ListGameFiles(const std::string& folder, bool campaign) {
    std::vector<std::string> names;
    const std::string pattern = folder + (campaign ? "*.hxc" : "*.hxm");
    WIN32_FIND_DATAA fd{};
    HANDLE find = FindFirstFileA(pattern.c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(fd.cFileName);
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    // The search returns names in whatever order the file system has. Comparing as unsigned char
    // puts bytes from 0x80 up after ASCII; with a signed char they would sort before it.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    std::vector<BRPCNewGameEntry> out;
    for (const std::string& name : names) {
        BRPCNewGameEntry e;
        e.path = folder + name;
        if (campaign ? ReadCampaignTitle(e.path, e) : ReadScenarioTitle(e.path, e))
            out.push_back(std::move(e));
    }
    return out;
}

BRPCNewGameDialog::BRPCNewGameDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services, int mode)
    : kwCDialog(MAKEINTRESOURCEA(129), parent), game(game), services(services), campaign(mode == 1) {
    RegisterScreenTemplates();
    BuildList();
}

void BRPCNewGameDialog::BuildList() {
    entries = ListGameFiles(GetNewGameFolder(game.GetProgramFolder()), campaign);
    // An old offset could lie beyond a shorter new list, so paging starts over. The controls and
    // itemCount are left alone; OnInitDialog sets those.
    pageStart = 0;
}

int BRPCNewGameDialog::OnInitDialog() {
    const RECT area = ScreenWorkArea();
    int w = 0, h = 0;
    const int count = static_cast<int>(entries.size());
    // An empty list leaves itemCount at 0 and creates no title items, just the message and a
    // button that cancels.
    if (count == 0) {
        WindowSizeForClient(hwnd, 176, 60, w, h);
        int px = area.left, py = area.top;
        CentreOnClient(GetParent(hwnd), w, h, px, py);
        MoveInWorkArea(px, py, w, h, false, 1);
        HFONT font = GameFont(&game, 14, 400);
        MakeChildControl(hwnd, "Static", "シナリオが存在しません。", 0, kEmptyTextId, 8, 8, 168, 14, font);
        MakeChildControl(hwnd, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, kOkId, 104, 30, 64, 22, font);
        return 1;
    }
    const bool paged = count > kNewGamePageSize;
    itemCount = std::min(count, kNewGamePageSize);
    // The paged height is 26 for the buttons, 20 * 26 = 520 for the titles and 26 for the page
    // label, 572 in all. Five files without paging need only 130.
    WindowSizeForClient(hwnd, 298, paged ? 572 : kItemHeight * itemCount, w, h);
    MoveInWorkArea((area.right - area.left - w) / 2, (area.bottom - area.top - h) / 2, w, h, false, 1);
    HFONT font16 = GameFont(&game, 16, 400);
    int top = 0;
    if (paged) {
        HWND prev = MakeChildControl(hwnd, "Button", "<<", BS_PUSHBUTTON, kPrevId, 0, 0, 149, 26, font16);
        EnableWindow(prev, FALSE);
        MakeChildControl(hwnd, "Button", ">>", BS_PUSHBUTTON, kNextId, 149, 0, 149, 26, font16);
        top = kItemHeight;
    }
    for (int i = 0; i < itemCount; ++i)
        items[i] = new BRPCTitleItem(this, &game, kFirstItemId + i, 0, top + kItemHeight * i, WS_VISIBLE);
    if (paged) {
        MakeChildControl(hwnd, "Static", "", SS_CENTER, kPageLabelId, 0, top + 520, 298, 26, font16);
        UpdatePageLabel();
    }
    RefreshItems();
    return 1;
}

// Maps the fixed items onto the current page. With 45 entries and pageStart 40, items 0 to 4 show
// entries 40 to 44 and items 5 to 19 are blanked and disabled.
void BRPCNewGameDialog::RefreshItems() {
    for (int i = 0; i < itemCount; ++i) {
        BRPCTitleItem* item = items[i];
        if (!item) continue;
        const size_t e = static_cast<size_t>(pageStart + i);
        if (e < entries.size()) {
            item->SetLook(entries[e].style, entries[e].colour);
            item->SetText(entries[e].title.c_str());
            EnableWindow(item->GetHandle(), TRUE);
        } else {
            item->SetLook(0, 0);
            item->SetText("");
            EnableWindow(item->GetHandle(), FALSE);
        }
        // The control only copies its stored picture when it paints, so Render has to come before
        // the repaint is forced.
        item->Render();
        InvalidateRect(item->GetHandle(), nullptr, FALSE);
        UpdateWindow(item->GetHandle());
    }
}

void BRPCNewGameDialog::UpdatePageLabel() {
    char text[32];
    std::snprintf(text, sizeof text, "-%d-", pageStart / kNewGamePageSize + 1);
    SetDlgItemTextA(hwnd, kPageLabelId, text);
}

void BRPCNewGameDialog::Choose(int item) {
    const size_t e = static_cast<size_t>(pageStart + item);
    // An item number past the last entry is ignored and the dialog stays open.
    if (e >= entries.size()) return;
    chosenPath = entries[e].path;
    result = 1;
    Close();
}

void BRPCNewGameDialog::PlayPageSound() {
    if (!game.Settings().playSe || !services) return;
    if (kwCSound* sound = services->Sound()) sound->Play(kPageSound, 1);
}

int BRPCNewGameDialog::OnCommand(kwCMessage* msg, int id, int code) {
    const int count = static_cast<int>(entries.size());
    if (id >= kFirstItemId && id < kFirstItemId + kNewGamePageSize) {
        Choose(id - kFirstItemId);
        return 1;
    }
    switch (id) {
        case IDOK: {
            const int focused = GetDlgCtrlID(GetFocus());
            // Enter picks the title that has the focus. The parent test keeps a control of another
            // window with an id in the same range from being taken for an item.
            if (GetParent(GetFocus()) == hwnd && focused >= kFirstItemId &&
                focused < kFirstItemId + itemCount)
                Choose(focused - kFirstItemId);
            return 1;
        }
        case IDCANCEL:
        case kOkId:
            result = 0;
            Close();
            return 1;
        case kPrevId:
            if (pageStart == 0) return 1;
            PlayPageSound();
            pageStart -= kNewGamePageSize;
            if (pageStart == 0) EnableWindow(GetDlgItem(hwnd, kPrevId), FALSE);
            EnableWindow(GetDlgItem(hwnd, kNextId), TRUE);
            RefreshItems();
            UpdatePageLabel();
            return 1;
        case kNextId:
            // The last page is the one that reaches the end of the list. With 45 entries the limit
            // is 25, so pages start at 0, 20 and 40; with 40 entries it is 20, and no empty third
            // page opens.
            if (pageStart >= count - kNewGamePageSize) return 1;
            PlayPageSound();
            pageStart += kNewGamePageSize;
            if (pageStart >= count - kNewGamePageSize) EnableWindow(GetDlgItem(hwnd, kNextId), FALSE);
            EnableWindow(GetDlgItem(hwnd, kPrevId), TRUE);
            RefreshItems();
            UpdatePageLabel();
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCNewGameDialog::OnMessage(kwCMessage* msg) {
    // A right click on a child control reaches the dialog as WM_PARENTNOTIFY with the button
    // message in the low word, so both forms are needed to cancel from anywhere in the window.
    if (msg->msg == WM_CLOSE || msg->msg == WM_RBUTTONDOWN ||
        (msg->msg == WM_PARENTNOTIFY && LOWORD(msg->wParam) == WM_RBUTTONDOWN)) {
        result = 0;
        Close();
        return 1;
    }
    return kwCDialog::OnMessage(msg);
}
