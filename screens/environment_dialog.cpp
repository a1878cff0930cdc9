/*
 * Lets the player edit the game's settings in a dialog whose controls are described by tables.
 * ExchangeData walks the same tables in both directions, filling the controls when the dialog
 * opens and writing the settings on OK. The volumes take a second path: moving a slider sets the
 * sound slots at once without touching the settings. RunEnvironmentSettings therefore notes the
 * old volumes before the dialog opens and applies them again when it ends without OK.
 */
#include "screens/environment_dialog.h"

#include <string>

#include "framework/dc.h"
#include "framework/error.h"
#include "framework/sound.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/screen_util.h"
#include "w32/ui/dialog.h"
#include "windows/main_services.h"

using namespace w32;

namespace {

constexpr int kTemplate = 116;
// The effects volume goes to slots 2 to 16 together and the music volume to slot 0; slot 1 is set
// by neither.
constexpr int kMusicSlot = 0, kFirstEffectSlot = 2, kLastEffectSlot = 16;

enum class Kind { Box, Radio };
struct Control {
    int id;
    Kind kind;
    // Starts a new radio group. The radios that follow, up to the next one with this flag, exclude
    // one another, so the order of the table matters: a radio moved elsewhere would join another
    // group.
    bool group;
    int x, y, w;
};
constexpr Control kControls[] = {
    {1002, Kind::Box, false, 8, 8, 168},      {1003, Kind::Radio, true, 51, 42, 86},
    {1004, Kind::Radio, false, 51, 59, 86},   {1005, Kind::Radio, true, 51, 95, 98},
    {1006, Kind::Radio, false, 51, 112, 98},  {1015, Kind::Box, false, 24, 151, 182},
    {1016, Kind::Box, false, 24, 169, 182},   {1012, Kind::Box, false, 24, 210, 144},
    {1013, Kind::Box, false, 24, 228, 144},   {1014, Kind::Box, false, 24, 246, 144},
    {1027, Kind::Box, false, 24, 350, 98},    {1007, Kind::Box, false, 236, 25, 154},
    {1008, Kind::Box, false, 236, 43, 154},   {1009, Kind::Box, false, 236, 61, 154},
    {1010, Kind::Radio, true, 324, 76, 24},   {1011, Kind::Radio, false, 364, 76, 24},
    {1019, Kind::Box, false, 236, 92, 181},   {1020, Kind::Radio, true, 324, 109, 24},
    {1021, Kind::Radio, false, 364, 109, 24}, {1022, Kind::Radio, true, 244, 148, 47},
    {1023, Kind::Radio, false, 300, 148, 47}, {1024, Kind::Radio, false, 355, 148, 60},
    {1017, Kind::Radio, true, 244, 187, 35},  {1018, Kind::Radio, false, 300, 187, 35},
};

// Yes/no settings shown by one box: the box on when the setting is true.
struct BoxSetting {
    int id;
    // A pointer to member lets one loop read and write the settings; a new yes/no box needs a row
    // here and one in kControls.
    bool BRPCEnvironment::*field;
};
constexpr BoxSetting kBoxes[] = {
    {1002, &BRPCEnvironment::showFight},     {1007, &BRPCEnvironment::mapOnTroopNum},
    {1008, &BRPCEnvironment::mapOnBombAnim}, {1009, &BRPCEnvironment::mapOnLabel},
    {1012, &BRPCEnvironment::playBgm},       {1013, &BRPCEnvironment::playSe},
    {1014, &BRPCEnvironment::playChime},     {1015, &BRPCEnvironment::showIncome},
    {1016, &BRPCEnvironment::showTurnEnd},   {1019, &BRPCEnvironment::mapOnWinLabel},
    {1027, &BRPCEnvironment::autoSave},
};
// Yes/no settings shown by a pair of radios: `onId` selected when the setting is true.
struct PairSetting {
    int onId, offId;
    bool BRPCEnvironment::*field;
};
// The radio for true is not always the first of its pair: it is 1003 in the first row, but the
// higher id in the other rows.
constexpr PairSetting kPairs[] = {
    {1003, 1004, &BRPCEnvironment::fightOnReal},       {1006, 1005, &BRPCEnvironment::fightOfAll},
    {1011, 1010, &BRPCEnvironment::mapOnLabelSize},    {1018, 1017, &BRPCEnvironment::troopCommandFix},
    {1021, 1020, &BRPCEnvironment::mapOnWinLabelSize},
};

void RegisterTemplate() {
    // The static local makes the registration run once, however many times the dialog is opened.
    static const bool done = [] {
        RegisterDialogTemplate(kTemplate, EmptyTemplate(kFramedDialogStyle, "環境設定", WS_EX_TOOLWINDOW));
        return true;
    }();
    (void)done;
}

bool On(HWND h, int id) { return IsDlgButtonChecked(h, id) == BST_CHECKED; }
void Set(HWND h, int id, bool on) { CheckDlgButton(h, id, on ? BST_CHECKED : BST_UNCHECKED); }

void ApplyToSlots(BRPCMainServices* services, int music, int effects) {
    kwCSound* sound = services ? services->Sound() : nullptr;
    if (!sound) return;
    sound->SetVolume(kMusicSlot, music);
    for (int s = kFirstEffectSlot; s <= kLastEffectSlot; ++s) sound->SetVolume(s, effects);
}

}  // namespace

// Maps -3000..0 to 0..3000 and clamps the rest: -1200 gives 1800, while -10000 gives -7000 and so
// 0.
int VolumeToSlider(int volume) {
    const int p = volume + 3000;
    return p < 0 ? 0 : (p > 3000 ? 3000 : p);
}

// The bottom stop drops to -10000 instead of -3000, while position 1 gives -2999. The two
// functions are thus not exact inverses: a volume of -5000 shows as position 0 and is stored as
// -10000 after OK.
int SliderToVolume(int position) { return position <= 0 ? -10000 : position - 3000; }

BRPCEnvironmentDialog::BRPCEnvironmentDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services)
    : kwCDialog(MAKEINTRESOURCEA(kTemplate), parent), game(game), services(services) {
    RegisterTemplate();
    try {
        std::string path;
        MakeDataPath(path, game.GetProgramFolder(), "env.bmp", 2);
        // The bitmap is loaded into a local first and moved over after success, so picture is
        // either null or loaded. The dialog still opens without it.
        auto b = std::make_unique<kwCBitmap>();
        b->LoadFile(path.c_str());
        picture = std::move(b);
    } catch (kwCError* e) {
        e->Show(nullptr, nullptr);
        delete e;
    }
}

BRPCEnvironmentDialog::~BRPCEnvironmentDialog() {
    // The brush is made in OnInitDialog and owned by the dialog; it stays null if the picture did
    // not load.
    if (brush) DeleteObject(brush);
}

int BRPCEnvironmentDialog::OnInitDialog() {
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 424, 367, w, h);
    int x = 0, y = 0;
    CentreOnClient(GetParent(hwnd), w, h, x, y);
    MoveInWorkArea(x, y, w, h, false, 1);
    // Takes the colour of the picture's top left pixel, so that the sliders blend into the
    // background.
    if (picture && picture->GetHandle()) brush = CreateSolidBrush(PicturePixel(picture.get(), 0, 0));
    HFONT f12 = GameFont(&game, 12, 400), f14 = GameFont(&game, 14, 400);
    for (const Control& c : kControls)
        MakeChildControl(hwnd, "Button", "",
                         (c.kind == Kind::Box ? BS_AUTOCHECKBOX : BS_AUTORADIOBUTTON) | WS_TABSTOP |
                             (c.group ? WS_GROUP : 0),
                         c.id, c.x, c.y, c.w, 14, f12);
    for (int id : {kWaveSliderId, kSeSliderId}) {
        HWND s = MakeChildControl(hwnd, "msctls_trackbar32", "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, id, 69,
                                  id == kWaveSliderId ? 289 : 307, 138, 14, f12);
        // The range has to come before the position, since a trackbar limits positions to its
        // current range. ExchangeData replaces this first position below.
        SendMessageA(s, TBM_SETRANGE, TRUE, MAKELPARAM(0, 3000));
        SendMessageA(s, TBM_SETPOS, TRUE, 3000);
    }
    MakeChildControl(hwnd, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, kOkId, 251, 343, 80, 20, f14);
    MakeChildControl(hwnd, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, kCancelId, 341, 343, 80, 20, f14);
    // The order matters: EnableGroups reads the boxes that ExchangeData has just set.
    ExchangeData(0);
    EnableGroups();
    return 1;
}

// Direction 0 copies settings to controls and 1 controls to settings; other values change nothing.
// The direction is returned as it came.
int BRPCEnvironmentDialog::ExchangeData(int direction) {
    BRPCEnvironment& e = game.Settings();
    if (direction == 0) {
        for (const BoxSetting& b : kBoxes) Set(hwnd, b.id, e.*b.field);
        for (const PairSetting& p : kPairs) {
            Set(hwnd, p.onId, e.*p.field);
            // CheckDlgButton does not clear the other radios of a group, so both halves of the
            // pair are set.
            Set(hwnd, p.offId, !(e.*p.field));
        }
        // Radios 1022 to 1024 stand for the values 0 to 2. A value outside that range leaves all
        // three clear, and the way back reads this state as 2.
        for (int i = 0; i < 3; ++i) Set(hwnd, 1022 + i, e.troopMoveAnim == i);
        SendDlgItemMessageA(hwnd, kWaveSliderId, TBM_SETPOS, TRUE, VolumeToSlider(e.waveVolume));
        SendDlgItemMessageA(hwnd, kSeSliderId, TBM_SETPOS, TRUE, VolumeToSlider(e.seVolume));
    } else if (direction == 1) {
        for (const BoxSetting& b : kBoxes) e.*b.field = On(hwnd, b.id);
        for (const PairSetting& p : kPairs) e.*p.field = On(hwnd, p.onId);
        e.troopMoveAnim = On(hwnd, 1022) ? 0 : (On(hwnd, 1023) ? 1 : 2);
        e.waveVolume =
            SliderToVolume(static_cast<int>(SendDlgItemMessageA(hwnd, kWaveSliderId, TBM_GETPOS, 0, 0)));
        e.seVolume =
            SliderToVolume(static_cast<int>(SendDlgItemMessageA(hwnd, kSeSliderId, TBM_GETPOS, 0, 0)));
    }
    return direction;
}

// Greys out the radios that depend on a box. Disabled radios keep their marks, so OK still stores
// their values and switching the box back on brings the choice back.
void BRPCEnvironmentDialog::EnableGroups() {
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) EnableWindow(GetDlgItem(hwnd, id), on ? TRUE : FALSE);
    };
    enable({1003, 1004, 1005, 1006}, On(hwnd, 1002));
    enable({1010, 1011}, On(hwnd, 1009));
    enable({1020, 1021}, On(hwnd, 1019));
}

// Changes the sound but not the settings; these get the slider positions from ExchangeData on OK.
void BRPCEnvironmentDialog::ApplyVolume(int slider) {
    kwCSound* sound = services ? services->Sound() : nullptr;
    if (!sound) return;
    const int v = SliderToVolume(static_cast<int>(SendDlgItemMessageA(hwnd, slider, TBM_GETPOS, 0, 0)));
    if (slider == kWaveSliderId) {
        sound->SetVolume(kMusicSlot, v);
    } else {
        for (int s = kFirstEffectSlot; s <= kLastEffectSlot; ++s) sound->SetVolume(s, v);
    }
}

int BRPCEnvironmentDialog::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case kOkId:
            ExchangeData(1);
            result = 1;
            Close();
            return 1;
        case kCancelId:
        case IDCANCEL:
            result = 0;
            Close();
            return 1;
        // These boxes toggle themselves before their click is reported, so EnableGroups already
        // sees the new state.
        case 1002:
        case 1009:
        case 1019:
            EnableGroups();
            return 1;
        // Enter sends this id when the dialog has no default button. It is ignored, because the OK
        // button has its own id.
        case IDOK:
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCEnvironmentDialog::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, picture.get(), false)) return 1;
    switch (msg->msg) {
        case WM_HSCROLL: {
            const int code = LOWORD(msg->wParam);
            // Page steps and dragging are heard at once; the other scroll codes go on to the base
            // class.
            if (code != TB_PAGEUP && code != TB_PAGEDOWN && code != TB_THUMBTRACK) break;
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(msg->lParam));
            if (id == kWaveSliderId || id == kSeSliderId) ApplyVolume(id);
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(msg->lParam));
            if (brush && (id == kWaveSliderId || id == kSeSliderId)) {
                SetBkMode(reinterpret_cast<HDC>(msg->wParam), TRANSPARENT);
                msg->result = reinterpret_cast<LRESULT>(brush);
            } else {
                // The hollow brush leaves the background of the other controls unpainted, so the
                // picture behind them stays visible.
                msg->result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            }
            return 1;
        }
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
            result = 0;
            Close();
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        default:
            break;
    }
    return kwCDialog::OnMessage(msg);
}

// Create has to return after the dialog has closed, as the result is read straight away. Leaving
// without OK never runs ExchangeData(1), so the sound slots are what needs putting back.
bool RunEnvironmentSettings(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services) {
    const int wave = game.Settings().waveVolume, se = game.Settings().seVolume;
    BRPCEnvironmentDialog dialog(parent, game, services);
    dialog.Create();
    if (dialog.GetResult() == 1) return true;
    game.Settings().waveVolume = wave;
    game.Settings().seVolume = se;
    ApplyToSlots(services, wave, se);
    return false;
}
