/*
 * Provides minimal windows and file choosers behind the interfaces the main window calls. The
 * Create methods build their windows through MakeWindow, which yields a created window or null.
 * Private messages reach BRPCRecordingWindow::OnMessage, are logged and passed to OnPrivate, where
 * the map window releases the requests the game has pending. A closing tool or information window
 * does not destroy itself but posts a message to the main window. The save, load and new-game
 * choosers share RunChooser and differ in filter, extension and starting folder.
 */
#include "mainwindow/standins.h"

#include "mainwindow/installed_battlescene.h"
#include "mainwindow/installed_infowindows.h"

#include <cstring>

#include "framework/application.h"
#include "framework/file.h"
#include "framework/profile.h"
#include "game/game.h"
#include "game/textreader.h"
#include "mainwindow/installed.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/mainwindow.h"
#include "w32/gdi/gdi.h"
#include "w32/sys/codepage.h"
#include "w32/sys/kernel.h"
#include "w32/ui/commdlg.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

namespace {

// Bounds the log: the 257th message pushes out the oldest one.
constexpr size_t kKeptMessages = 256;
// Shared by the panel's width, the map's left edge and the tool window's position, so changing it
// here moves all three together.
constexpr int kPanelWidth = 208;

}  // namespace

// ---- Recording windows -----------------------------------------------------------------------

BRPCRecordingWindow::BRPCRecordingWindow(const char* name, kwCWindow* parentWindow)
    : kwCWindow(name, parentWindow, nullptr) {}

int BRPCRecordingWindow::OnMessage(kwCMessage* msg) {
    // Both ends of the range are included. Messages outside it are neither recorded nor passed to
    // OnPrivate, and the 0 reports them as not handled.
    if (msg->msg < 1129 || msg->msg > 1300) return 0;
    received_.push_back(msg->msg);
    if (received_.size() > kKeptMessages) received_.pop_front();
    OnPrivate(msg->msg, msg->wParam, msg->lParam);
    msg->result = 0;
    return 1;
}

BRPCMapWindowStandIn::BRPCMapWindowStandIn(BRPCMainWindow& owner, BRPCGame& game)
    : BRPCRecordingWindow("BRPC_MAPWINDOW_CNAME", &owner), game_(game) {
    style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    x = kPanelWidth;
    y = 0;
    // A starting size; ResizeMap sets the real one from the owner's client area.
    width = 100;
    height = 100;
}

// There is no animation to wait for, so the release happens while the message is being handled.
// The display start has a request slot of its own, while the animation messages share one
// notification. A further message that the game waits on needs a case here, because the default
// releases nothing.
void BRPCMapWindowStandIn::OnPrivate(uint32_t msg, uintptr_t, intptr_t) {
    switch (msg) {
        case BRPCMsg::MapStartDisplay:
            game_.Requests().Release(BRPCRequestSlot::MapStart, 0);
            break;
        case BRPCMsg::MapBlinkHex:
        case BRPCMsg::MapHexEffect:
        case BRPCMsg::MapExplosion:
        case BRPCMsg::MapDuelEffect:
        case BRPCMsg::MapAreaBlast:
        case BRPCMsg::MapRepaintHex:
        case BRPCMsg::MapCentreHex:
            game_.ReleaseMapNotify();
            break;
        default:
            break;
    }
}

BRPCInfoPanelStandIn::BRPCInfoPanelStandIn(BRPCMainWindow& owner)
    : BRPCRecordingWindow("BRPC_INFOPANELWINDOW_CNAME", &owner) {
    style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    x = 0;
    y = 0;
    width = kPanelWidth;
    height = 100;
}

BRPCToolWindowStandIn::BRPCToolWindowStandIn(BRPCMainWindow& owner)
    : BRPCRecordingWindow("BRPC_TOOLWINDOW_CNAME", &owner) {
    style = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
    exStyle = WS_EX_TOOLWINDOW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    title = "ツール";
    RECT r{0, 0, 168, 192};
    // Grows the 168 by 192 client area by the caption and borders. The styles must be set before
    // this call, which reads them. Left and top usually become negative, so the outer size is
    // taken as a difference rather than from right and bottom alone.
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    x = kPanelWidth + 8;
    y = 8;
    width = r.right - r.left;
    height = r.bottom - r.top;
}

int BRPCToolWindowStandIn::OnMessage(kwCMessage* msg) {
    if (msg->msg == WM_CLOSE) {
        // The main window is asked to close the palette; handling the message here keeps default
        // processing from destroying the window first.
        if (parent) PostMessageA(parent->GetHandle(), BRPCMsg::MainCloseToolWindow, 0, 0);
        msg->result = 0;
        return 1;
    }
    return BRPCRecordingWindow::OnMessage(msg);
}

// The owner's handle is copied once here, so the owner's window must already exist when this
// object is constructed. The base class is given no parent, and the owner is filled in at the end
// of the constructor.
BRPCInfoWindowStandIn::BRPCInfoWindowStandIn(BRPCMainWindow& owner, const char* className,
                                             const char* caption, uint32_t closeMessage, uintptr_t closeParam)
    : BRPCRecordingWindow(className, nullptr),
      ownerHandle_(owner.GetHandle()),
      closeMessage_(closeMessage),
      closeParam_(closeParam) {
    style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    title = caption;
    x = 240;
    y = 120;
    width = 320;
    height = 200;
    parent = &owner;  // owned by the main window, not a child
}

int BRPCInfoWindowStandIn::OnMessage(kwCMessage* msg) {
    // Releasing the right button counts as closing. The message is consumed even when nothing is
    // posted, which happens if closeMessage_ is 0 or reportOnClose has been turned off. The window
    // itself stays until someone else destroys it.
    if (msg->msg == WM_CLOSE || msg->msg == WM_RBUTTONUP) {
        if (closeMessage_ && reportOnClose) PostMessageA(ownerHandle_, closeMessage_, closeParam_, 0);
        msg->result = 0;
        return 1;
    }
    return BRPCRecordingWindow::OnMessage(msg);
}

BRPCTitleStandIn::BRPCTitleStandIn(BRPCMainWindow& owner)
    : kwCWindow("BRPC_TITLE_CNAME", &owner, nullptr), owner_(owner) {
    // Without WS_VISIBLE the one-pixel child is not shown; it exists to give the opening a window.
    style = WS_CHILD;
    x = y = 0;
    width = height = 1;
}

bool BRPCTitleStandIn::Create() {
    // The window comes first, so a failure neither loads sounds nor starts the game windows. The
    // message is posted rather than sent, so the main window handles it from its message queue
    // after this method has queued it, not inside this call.
    if (!kwCWindow::Create()) return false;
    owner_.LoadSounds();
    PostMessageA(owner_.GetHandle(), BRPCMsg::MainCreateGameWindows, 0, 0);
    return true;
}

// ---- The game windows ------------------------------------------------------------------------

template <class W, class... A>
static kwCWindow* MakeWindow(A&&... args) {
    // On success the caller receives a raw pointer to the heap object. On failure the object is
    // deleted here, so a null result leaves nothing to clean up.
    W* window = new W(std::forward<A>(args)...);
    if (window->Create()) return window;
    delete window;
    return nullptr;
}

kwCWindow* BRPCGameWindowsStandIn::CreateInfoPanel(BRPCMainWindow& owner) {
    return MakeWindow<BRPCInfoPanelStandIn>(owner);
}
kwCWindow* BRPCGameWindowsStandIn::CreateMapWindow(BRPCMainWindow& owner) {
    return MakeWindow<BRPCMapWindowStandIn>(owner, owner.Game());
}
kwCWindow* BRPCGameWindowsStandIn::CreateToolWindow(BRPCMainWindow& owner) {
    return MakeWindow<BRPCToolWindowStandIn>(owner);
}
void BRPCGameWindowsStandIn::ResizeMap(kwCWindow* map, int w, int h) {
    // The map takes what the panel leaves: an owner width of 1000 gives 792, and a width of 150
    // gives 0 instead of a negative size.
    SetWindowPos(map->GetHandle(), nullptr, kPanelWidth, 0, w > kPanelWidth ? w - kPanelWidth : 0, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
void BRPCGameWindowsStandIn::SetPanelHeight(kwCWindow* panel, int h) {
    SetWindowPos(panel->GetHandle(), nullptr, 0, 0, kPanelWidth, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Information windows ---------------------------------------------------------------------

kwCWindow* BRPCInfoWindowsStandIn::CreateInfoWindow(Kind kind, BRPCMainWindow& owner) {
    struct Row {
        const char* className;
        const char* caption;
        uint32_t close;
    };
    // The rows are indexed by the numeric value of Kind and must keep the enum's order. For
    // example, LandList is 3 and picks the fourth row. A new Kind needs its row at the matching
    // position, or windows get the wrong class and close message.
    static const Row kRows[] = {
        {"BRPC_TROOPLISTWINDOW_CNAME", "部隊表", BRPCMsg::MainCloseTroopList},
        {"BRPC_COUNTRYINFOWINDOW_CNAME", "陣営情報", BRPCMsg::MainCloseCountryInfo},
        {"BRPC_CONDITIONINFOWINDOW_CNAME", "状況表", BRPCMsg::MainCloseConditionInfo},
        {"BRPC_LANDLISTWINDOW_CNAME", "地形情報", BRPCMsg::MainCloseLandList},
        {"BRPC_LANDMOVELISTWINDOW_CNAME", "地形移動表", BRPCMsg::MainCloseLandMoveTable},
        {"BRPC_LANDAVOIDLISTWINDOW_CNAME", "地形回避表", BRPCMsg::MainCloseLandAvoidTable},
        {"BRPC_LANDTRANSPORTLISTWINDOW_CNAME", "輸送可能地形", BRPCMsg::MainCloseTransportTable},
        {"BRPC_WEAPONLISTWINDOW_CNAME", "兵器一覧", BRPCMsg::MainCloseWeaponList},
    };
    const Row& r = kRows[static_cast<int>(kind)];
    return MakeWindow<BRPCInfoWindowStandIn>(owner, r.className, r.caption, r.close);
}

kwCWindow* BRPCInfoWindowsStandIn::CreateThinkWindow(BRPCMainWindow& owner) {
    // The close message is 0, so closing this window posts nothing to the main window.
    return MakeWindow<BRPCInfoWindowStandIn>(owner, "BRPC_THINKWINDOW_CNAME", "思考中", 0);
}

void BRPCInfoWindowsStandIn::PostThinkProgress(kwCWindow*, int) {
    // Nothing to draw: the progress request is answered at once.
    BRPCGame* game = nullptr;
    // The call brings no owner, so the game is reached through the application's main window. The
    // cast relies on that window being a BRPCMainWindow. Without a main window, no progress
    // request is released.
    if (kwCWindow* main = kwCApplication::Instance().GetMainWindow())
        game = &static_cast<BRPCMainWindow*>(main)->Game();
    if (game) game->ReleaseThinkProgress();
}

bool BRPCInfoWindowsStandIn::IsThinkButtonActive(kwCWindow* think) {
    // The pointer must come from CreateThinkWindow, since the cast is unchecked.
    return static_cast<BRPCInfoWindowStandIn*>(think)->buttonActive;
}
void BRPCInfoWindowsStandIn::SetThinkButtonActive(kwCWindow* think, bool active) {
    static_cast<BRPCInfoWindowStandIn*>(think)->buttonActive = active;
}

kwCWindow* BRPCInfoWindowsStandIn::MakeWeaponInfo(BRPCMainWindow& owner, int, int slot) {
    // The slot becomes the wParam of the close message, which tells the main window which detail
    // window is closing. Create is left to the caller, so MakeWindow is not used here.
    return new BRPCInfoWindowStandIn(owner, "BRPC_WEAPONINFOWINDOW_CNAME", "兵器詳細",
                                     BRPCMsg::MainCloseWeaponDetail, static_cast<uintptr_t>(slot));
}

void BRPCInfoWindowsStandIn::SetReportOnClose(kwCWindow* window, bool report) {
    static_cast<BRPCInfoWindowStandIn*>(window)->reportOnClose = report;
}

// ---- Screens ---------------------------------------------------------------------------------

kwCWindow* BRPCScreensStandIn::CreateTitle(BRPCMainWindow& owner) {
    return MakeWindow<BRPCTitleStandIn>(owner);
}

kwCWindow* BRPCScreensStandIn::CreateRuleWindow(BRPCMainWindow& owner) {
    return MakeWindow<BRPCInfoWindowStandIn>(owner, "BRPC_RULEWINDOW_CNAME", "ルール情報",
                                             BRPCMsg::MainCloseRuleWindow);
}

std::string FolderOfPath(const std::string& path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); i += cp::CharLength(path, i))
        if (path[i] == '\\' || path[i] == '/') end = i + 1;
    return path.substr(0, end);
}

namespace {

bool RunChooser(HWND owner, bool save, const std::string& folder, const char* filter, const char* ext,
                std::string& path) {
    // Starts empty so that the dialog suggests no name. A path that does not fit makes the dialog
    // fail, which is treated like a cancel.
    char file[1024] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    // The dialog joins its folder and the name with a separator of its own.
    std::string dir = folder;
    while (dir.size() > 1 && FolderOfPath(dir).size() == dir.size()) dir.pop_back();
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrDefExt = ext;
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | (save ? 0 : OFN_FILEMUSTEXIST);
    // Answering no to the overwrite question reopens the dialog with the refused name still in the
    // buffer. A cancel after that returns false although path already holds the refused name, so
    // callers may use path only when the result is true.
    for (;;) {
        const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
        if (!chosen) return false;
        path = file;
        if (!save || !FileExists(path.c_str())) return true;
        if (MessageBoxA(owner, "同じ名前のファイルが存在しています。\n上書きしますか？", "確認", MB_YESNO) ==
            IDYES)
            return true;
    }
}

// A label and pattern pair, each ended by a null; the literal's own terminator adds the second
// null that closes the list.
constexpr char kSaveFilter[] = "ゲームデータ (*.hxd)\0*.hxd\0";

// The folder a chooser opens in: the one given, or the program's save folder when none is
// remembered or it is gone.
std::string StartFolder(BRPCMainWindow& owner, const std::string& folder) {
    // An empty folder is treated as not found without asking the system. The directory bit is
    // tested too, so a path that now names a file also falls back to the save folder.
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder;
    std::string start;
    MakeDataPath(start, owner.Game().GetProgramFolder(), "save\\", 0);
    return start;
}

}  // namespace

bool RunGameFileChooser(HWND owner, bool save, const std::string& folder, std::string& path) {
    return RunChooser(owner, save, folder, kSaveFilter, "hxd", path);
}

bool BRPCScreensStandIn::RunSaveChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                                        std::string& chosenFolder) {
    if (!RunGameFileChooser(owner.GetHandle(), true, StartFolder(owner, folder), path)) return false;
    // Set only after a choice, so a cancelled chooser leaves the caller's folder as it was.
    chosenFolder = FolderOfPath(path);
    return true;
}

bool BRPCScreensStandIn::RunLoadChooser(BRPCMainWindow& owner, const std::string& folder, std::string& path,
                                        std::string& chosenFolder) {
    if (!RunGameFileChooser(owner.GetHandle(), false, StartFolder(owner, folder), path)) return false;
    chosenFolder = FolderOfPath(path);
    return true;
}

bool BRPCScreensStandIn::RunNewGameDialog(BRPCMainWindow& owner, int mode, std::string& path) {
    kwCProfile profile(kEnvironmentSection, "NewGamePath");
    std::string folder;
    profile.ReadString(folder);
    // With no stored folder, the starting folder is derived from the program folder.
    if (folder.empty()) MakeDataPath(folder, owner.Game().GetProgramFolder(), "", 7);
    static constexpr char kMaps[] = "マップ (*.hxm)\0*.hxm\0";
    static constexpr char kCampaigns[] = "キャンペーン (*.hxc)\0*.hxc\0";
    // Mode 0 offers maps; every other value offers campaigns. The filter and the default extension
    // must be switched together.
    return RunChooser(owner.GetHandle(), false, folder, mode == 0 ? kMaps : kCampaigns,
                      mode == 0 ? "hxm" : "hxc", path);
}

// ---- The installation point ------------------------------------------------------------------

BRPCSubsystems MakeInstalledSubsystems() {
    // The four objects are built on the first call and shared by later ones. The record holds
    // plain pointers to them, so callers must not delete them.
    static BRPCInstalledGameWindows gameWindows;
    static BRPCInstalledInfoWindows infoWindows;
    static BRPCInstalledScreens screens;
    static BRPCInstalledBattleScene battleScene;
    return BRPCSubsystems{&gameWindows, &infoWindows, &screens, &battleScene};
}
