/*
 * Lets the user change a map's turn limit and the eight country records through controls created
 * in code on an empty template. Opening fills the controls from the game and keeps a copy of the
 * country kinds, because choosing who takes part alters the records while the dialog is still
 * open. Between commands the check boxes hold the alliance state: a click is handled by reading
 * them into the model, letting it regroup the rows and writing them back. OK gathers the controls
 * into rows, has CheckMapSettings judge them and writes only after it passes. Cancel puts the kept
 * kinds back.
 */
#include "screens/map_settings_dialog.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/sound.h"
#include "game/game.h"
#include "game/hexgeometry.h"
#include "game/textreader.h"
#include "screens/briefing_text.h"
#include "screens/preview_controls.h"
#include "screens/screen_util.h"
#include "w32/ui/dialog.h"
#include "windows/main_services.h"

using namespace w32;

namespace {

constexpr int kTemplate = 106;
// The anthem previews share this one sound slot, so a new preview takes the place of the one
// before.
constexpr int kAnthemSound = 1;
// These numbers are the item data of the participation lists and also the player kinds in a
// country record, which lets OnParticipation store the chosen data directly.
constexpr int kNotTakingPart = 0, kUser = 1, kComputer = 2;
// Item data of the list entry that stands for the country's own production type. Type numbers are
// stored in one byte, so 0xFFFF cannot collide with one.
constexpr LPARAM kCopiedType = 0xFFFF;
constexpr const char* kCaution = "注意";
// The platform sizes an opened list by its items: the window height is the closed face.
constexpr int kComboHeight = 20;
// Edit styles the platform layer accepts but does not name: digits only, right-aligned.
constexpr DWORD kEditNumber = 0x2000, kEditRight = 0x0002;

// The static flag is initialised once, so opening the dialog again does not register the template
// a second time. The template holds no controls; OnInitDialog makes them.
void RegisterTemplate() {
    static const bool done = [] {
        RegisterDialogTemplate(kTemplate, EmptyTemplate(kFramedDialogStyle, "マップ設定"));
        return true;
    }();
    (void)done;
}

// For a child window the menu argument carries the control id, which GetDlgItem later uses to find
// it. A null text becomes an empty one, and the font is set without asking for a redraw.
HWND Make(HWND parent, const char* cls, const char* text, DWORD style, DWORD ex, int id, int x, int y, int w,
          int h, HFONT font) {
    HWND c = CreateWindowExA(ex, cls, text ? text : "", style | WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (c && font) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return c;
}

// Returns the new item's position, or a negative value when the list refused it. The item data
// keeps the meaning apart from the position, which differs when entries are left out or inserted
// in front.
int AddItem(HWND list, const char* text, LPARAM data) {
    const int i = static_cast<int>(SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    if (i >= 0) SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
    return i;
}

// At most maxBytes bytes of s, never splitting a double-byte character.
std::string CutText(const char* s, size_t maxBytes) {
    // Advances by whole characters: with maxBytes 3 and two double-byte characters, n becomes 2,
    // the next step would reach 4, and 2 bytes are returned. A lead byte at the very end counts as
    // one byte, so nothing past the terminator is taken.
    size_t n = 0;
    const size_t len = std::strlen(s);
    while (n < len) {
        const size_t step = (IsSjisLead(static_cast<uint8_t>(s[n])) && n + 1 < len) ? 2 : 1;
        if (n + step > maxBytes) break;
        n += step;
    }
    return std::string(s, n);
}

}  // namespace

// The kinds must be copied before any control can change a record, since Cancel relies on them.
// openCount is fixed here and does not fall when a country leaves later.
BRPCMapSettingDialog::BRPCMapSettingDialog(kwCWindow* parent, BRPCGame& game, BRPCMainServices* services)
    : kwCDialog(MAKEINTRESOURCEA(kTemplate), parent), game(game), services(services) {
    RegisterTemplate();
    for (int c = 0; c < kSettingCountries; ++c) savedKinds[c] = game.GetCountry(c).player;
    for (int c = 0; c < kSettingCountries; ++c)
        if (savedKinds[c] != 0) ++model.openCount;
}

// Built from the records rather than the lists, so a caller that changes a player kind must do it
// before asking for the mask. Countries 0, 2 and 3 taking part give 0x0D.
uint8_t BRPCMapSettingDialog::TakingMask() const {
    uint8_t m = 0;
    for (int c = 0; c < kSettingCountries; ++c)
        if (game.GetCountry(c).player != 0) m = static_cast<uint8_t>(m | (1u << c));
    return m;
}

// Creates the controls at fixed client positions, then fills them country by country and finally
// enables the alliance boxes that may be used.
int BRPCMapSettingDialog::OnInitDialog() {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    // The positions below assume a client area of 616 by 640, so the outer size is worked out from
    // that before the window is moved.
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 616, 640, w, h);
    MoveInWorkArea(wr.left, wr.top, w, h, false, 1);

    HFONT f12 = GameFont(&game, 12, 400);
    HFONT f14 = GameFont(&game, 14, 400);
    Make(hwnd, "Button", "OK", BS_PUSHBUTTON | WS_TABSTOP, 0, kOkId, 408, 612, 96, 24, f14);
    Make(hwnd, "Button", "ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, 0, kCancelId, 512, 612, 96, 24, f14);

    const uint8_t* header = game.GetMapHeader();
    char name[40];
    CopyTitleText(name, header[568] ? header + 568 : header + 530, header[568] ? 42 : 32);
    char text[160];
    std::snprintf(text, sizeof text, "マップ名：%s", name);
    Make(hwnd, "Static", text, 0, 0, 1000, 8, 4, 300, 12, f12);
    std::snprintf(text, sizeof text, "サイズ：%dx%d", game.MapWidth(), game.MapHeight());
    Make(hwnd, "Static", text, 0, 0, 1001, 318, 4, 96, 12, f12);

    thumbnail = new BRPCMapThumbnail(this, &game, 1002, 8, 20, WS_VISIBLE);
    thumbnail->source = 1;
    thumbnail->hasData = 1;
    thumbnail->buildingMode = 0;
    thumbnail->Render();

    Make(hwnd, "Static", "表示切替：", 0, 0, 1009, 160, 20, 60, 12, f12);
    Make(hwnd, "Button", "イメージ", BS_AUTORADIOBUTTON | WS_GROUP, 0, kImageRadioId, 220, 20, 72, 12, f12);
    Make(hwnd, "Button", "建物", BS_AUTORADIOBUTTON, 0, kBuildingRadioId, 220, 35, 72, 12, f12);
    CheckDlgButton(hwnd, kImageRadioId, BST_CHECKED);
    std::snprintf(text, sizeof text, "  難易度：%s", GetDifficultyStars(header[564]));
    Make(hwnd, "Static", text, 0, 0, 1007, 160, 50, 120, 12, f12);
    Make(hwnd, "Static", " ﾀｰﾝ制限：", 0, 0, 1005, 160, 68, 72, 12, f12);
    HWND turns = Make(hwnd, "Edit", "", kEditRight | kEditNumber | WS_TABSTOP, WS_EX_CLIENTEDGE, kTurnLimitId,
                      224, 64, 30, 20, f12);
    SendMessageA(turns, EM_LIMITTEXT, 3, 0);
    // The limit is stored low byte first: 0x2C and 0x01 read as 300. ExchangeData writes it back
    // the same way.
    std::snprintf(text, sizeof text, "%d", header[566] | (header[567] << 8));
    SetWindowTextA(turns, text);
    Make(hwnd, "Static", "建物数：", 0, 0, 1010, 348, 20, 48, 12, f12);
    buildingTable = new BRPCBuildingCountTable(this, &game, 1008, 348, 34, WS_VISIBLE);
    buildingTable->source = 1;
    buildingTable->Recount();

    // Entry 5 is null because the BGM button takes the label's place on that line.
    static const char* const kLabels[8] = {"参戦", "陣営", "生産", "資金", "部隊", nullptr, "思考", "同盟"};
    for (int c = 0; c < kSettingCountries; ++c) {
        // Four countries to a line: country 5 is in column 1 of the second line, at X 158 and Y
        // 389.
        const int X = 8 + 150 * (c % 4), Y = 166 + 223 * (c / 4);
        Make(hwnd, "Button", GetCountryColorName(c), BS_GROUPBOX, 0, 1011 + c, X, Y, 142, 220, f12);
        for (int j = 0; j < 8; ++j)
            if (kLabels[j])
                Make(hwnd, "Static", kLabels[j], 0, 0, 1019 + 8 * c + j, X + 4, Y + 19 + 20 * j, 24, 12, f12);
        const DWORD list = CBS_DROPDOWNLIST | WS_TABSTOP;
        Make(hwnd, "ComboBox", "", list, WS_EX_CLIENTEDGE, ParticipationId(c), X + 30, Y + 13, 106,
             kComboHeight, f12);
        SendMessageA(Make(hwnd, "Edit", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, NameId(c), X + 30,
                          Y + 33, 106, 20, f12),
                     EM_LIMITTEXT, 16, 0);
        Make(hwnd, "ComboBox", "", list, WS_EX_CLIENTEDGE, ProductionId(c), X + 30, Y + 53, 106, kComboHeight,
             f12);
        SendMessageA(Make(hwnd, "Edit", "", kEditRight | kEditNumber | WS_TABSTOP, WS_EX_CLIENTEDGE,
                          FundsId(c), X + 30, Y + 73, 106, 20, f12),
                     EM_LIMITTEXT, 8, 0);
        SendMessageA(Make(hwnd, "Edit", "", kEditRight | kEditNumber | WS_TABSTOP, WS_EX_CLIENTEDGE,
                          UnitLimitId(c), X + 30, Y + 93, 106, 20, f12),
                     EM_LIMITTEXT, 3, 0);
        Make(hwnd, "Button", "BGM", BS_PUSHBUTTON, 0, BgmId(c), X + 2, Y + 113, 28, 20, f12);
        Make(hwnd, "ComboBox", "", list, WS_EX_CLIENTEDGE, AnthemId(c), X + 30, Y + 113, 106, kComboHeight,
             f12);
        Make(hwnd, "ComboBox", "", list, WS_EX_CLIENTEDGE, ThinkId(c), X + 30, Y + 133, 106, kComboHeight,
             f12);
        // Two boxes to a line, so box j = 5 is in the right column of the third line. The id
        // encodes both countries, and OnCommand takes it apart again.
        for (int j = 0; j < kSettingCountries; ++j)
            Make(hwnd, "Button", GetCountryColorName(j), BS_AUTOCHECKBOX, 0, AllianceId(c, j),
                 X + 30 + 54 * (j % 2), Y + 155 + 12 * (j / 2), 54, 12, f12);
        Make(hwnd, "Button", "民間人", BS_AUTOCHECKBOX, 0, CivilianId(c), X + 30, Y + 203, 54, 12, f12);
    }
    // Needs the controls of all countries to exist, because FillCountry ends by writing the whole
    // grid of boxes. Rows not filled yet are written empty and corrected by the later calls.
    for (int c = 0; c < kSettingCountries; ++c) FillCountry(c);
    EnableAllianceBoxes();
    return 1;
}

// Loads one record into its controls and its row of the model. A country absent at opening gets a
// single entry in a disabled list, so it cannot be brought in here, while one that leaves during
// the dialog can come back.
void BRPCMapSettingDialog::FillCountry(int c) {
    const BRPCCountry& r = game.GetCountry(c);
    HWND part = GetDlgItem(hwnd, ParticipationId(c));
    model.rows[c] = static_cast<uint8_t>(1u << c);
    if (r.player == 0) {
        AddItem(part, "不参戦", kNotTakingPart);
        SendMessageA(part, CB_SETCURSEL, 0, 0);
        EnableWindow(part, FALSE);
        EnableCountryControls(c);
        WriteBoxes();
        return;
    }
    // With just two countries at the start neither may leave, so the entry is not offered. The
    // positions of USER and COMP are then 0 and 1 instead of 1 and 2, hence the use of the
    // returned positions.
    if (model.openCount != 2) AddItem(part, "不参戦", kNotTakingPart);
    const int user = AddItem(part, "USER", kUser);
    const int comp = AddItem(part, "COMP", kComputer);
    SendMessageA(part, CB_SETCURSEL, static_cast<WPARAM>(r.player == 1 ? user : comp), 0);

    char name[sizeof r.name + 1] = {};
    std::memcpy(name, r.name, sizeof r.name);
    SetDlgItemTextA(hwnd, NameId(c), name);
    char num[32];
    std::snprintf(num, sizeof num, "%d", static_cast<int>(r.funds));
    SetDlgItemTextA(hwnd, FundsId(c), num);
    std::snprintf(num, sizeof num, "%d", static_cast<int>(r.troopLimit));
    SetDlgItemTextA(hwnd, UnitLimitId(c), num);

    HWND prod = GetDlgItem(hwnd, ProductionId(c));
    const BRPCProductType& own = game.GetCountryProductType(c);
    int selected = -1;
    // Empty types are skipped, so the list position can differ from the type number; the number
    // goes into the item data.
    for (int i = 0; i < game.GetMasterProductTypeCount(); ++i) {
        const BRPCProductType& t = game.GetProductType(i);
        if (t.IsEmpty()) continue;
        const int item = AddItem(prod, t.name, i);
        if (i == r.productType) selected = item;
    }
    for (int i = 200; i < 220; ++i) {
        const BRPCProductType& t = game.GetProductType(i);
        if (t.IsEmpty()) continue;
        const int item = AddItem(prod, t.name, i);
        // For numbers 200 to 219 an equal number is not enough: the name must also match the
        // country's own type before the entry counts as the current one.
        if (i == r.productType && std::strncmp(t.name, own.name, sizeof t.name) == 0) selected = item;
    }
    // No entry matches the country's own type, so its name is put in front and selected. Leaving
    // it selected makes ExchangeData keep the type unchanged.
    if (selected < 0) {
        char copy[sizeof own.name + 1] = {};
        std::memcpy(copy, own.name, sizeof own.name);
        SendMessageA(prod, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(copy));
        SendMessageA(prod, CB_SETITEMDATA, 0, kCopiedType);
        selected = 0;
    }
    SendMessageA(prod, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);

    HWND anthem = GetDlgItem(hwnd, AnthemId(c));
    const BRPCAnthemList& anthems = game.GetAnthems();
    // Only anthems with both a name and a wave are listed. None is skipped, so the list position
    // is the anthem number, which the preview and OK depend on. A stored number beyond the list
    // selects the first.
    const size_t anthemCount = std::min(anthems.names.size(), anthems.waves.size());
    for (size_t i = 0; i < anthemCount; ++i)
        AddItem(anthem, anthems.names[i].c_str(), static_cast<LPARAM>(i));
    SendMessageA(anthem, CB_SETCURSEL, r.anthem < anthemCount ? r.anthem : 0, 0);

    HWND think = GetDlgItem(hwnd, ThinkId(c));
    for (int i = 0; i < game.GetThinkEntryCount(); ++i)
        AddItem(think, game.GetThinkEntry(i)->name.c_str(), i);
    // A stored number beyond the entries selects nothing, and OK then stores 0.
    SendMessageA(think, CB_SETCURSEL, r.think < game.GetThinkEntryCount() ? r.think : static_cast<WPARAM>(-1),
                 0);

    // The own bit is added whatever the record holds, because the model's rows must contain it.
    model.rows[c] = static_cast<uint8_t>(r.alliance | (1u << c));
    if (game.CountTroops(8) > 0 && game.IsAllied(c, 8))
        model.civilians = static_cast<uint8_t>(model.civilians | (1u << c));
    WriteBoxes();
}

// Replaces the model's rows and civilians with what the boxes show, so changes made in the model
// must go through WriteBoxes before the next call or they are lost. A country's box for itself is
// disabled and stays checked, which preserves the own bit.
void BRPCMapSettingDialog::ReadBoxes() {
    for (int r = 0; r < kSettingCountries; ++r) {
        uint8_t m = 0;
        for (int j = 0; j < kSettingCountries; ++j)
            if (IsDlgButtonChecked(hwnd, AllianceId(r, j)) == BST_CHECKED)
                m = static_cast<uint8_t>(m | (1u << j));
        model.rows[r] = m;
    }
    uint8_t civ = 0;
    for (int j = 0; j < kSettingCountries; ++j)
        if (IsDlgButtonChecked(hwnd, CivilianId(j)) == BST_CHECKED)
            civ = static_cast<uint8_t>(civ | (1u << j));
    model.civilians = civ;
}

void BRPCMapSettingDialog::WriteBoxes() {
    for (int r = 0; r < kSettingCountries; ++r)
        for (int j = 0; j < kSettingCountries; ++j)
            CheckDlgButton(hwnd, AllianceId(r, j), model.Box(r, j) ? BST_CHECKED : BST_UNCHECKED);
    for (int j = 0; j < kSettingCountries; ++j)
        CheckDlgButton(hwnd, CivilianId(j), (model.civilians >> j) & 1 ? BST_CHECKED : BST_UNCHECKED);
}

// A box is usable only between two different countries that both take part, and only when more
// than two do: with two, an alliance would leave no enemy. The civilians' boxes also need side 8
// to have troops.
void BRPCMapSettingDialog::EnableAllianceBoxes() {
    const uint8_t taking = TakingMask();
    const bool many = std::popcount(taking) > 2;
    const bool civilians = game.CountTroops(8) > 0;
    for (int i = 0; i < kSettingCountries; ++i) {
        for (int j = 0; j < kSettingCountries; ++j) {
            const bool on = i != j && ((taking >> i) & 1) && ((taking >> j) & 1) && many;
            EnableWindow(GetDlgItem(hwnd, AllianceId(i, j)), on ? TRUE : FALSE);
        }
        EnableWindow(GetDlgItem(hwnd, CivilianId(i)), ((taking >> i) & 1) && civilians ? TRUE : FALSE);
    }
}

// The participation list is left out on purpose of this set: it has to stay usable for a country
// that has just left.
void BRPCMapSettingDialog::EnableCountryControls(int c) {
    const BOOL on = game.GetCountry(c).player != 0 ? TRUE : FALSE;
    for (int id : {NameId(c), ProductionId(c), FundsId(c), UnitLimitId(c), AnthemId(c), BgmId(c), ThinkId(c)})
        EnableWindow(GetDlgItem(hwnd, id), on);
}

// Answers the item data, not the position, and -1 when nothing is selected.
int BRPCMapSettingDialog::ListData(int id) const {
    HWND list = GetDlgItem(hwnd, id);
    const LRESULT sel = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (sel < 0) return -1;
    return static_cast<int>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

// Skips anything that is not a digit, and an empty edit gives 0. Digits are taken only while v is
// below 100000000, so the result has at most nine digits and fits a 32-bit long.
long BRPCMapSettingDialog::EditNumber(int id) const {
    char text[32] = {};
    GetDlgItemTextA(hwnd, id, text, sizeof text);
    long v = 0;
    for (const char* p = text; *p; ++p)
        if (*p >= '0' && *p <= '9' && v < 100000000) v = v * 10 + (*p - '0');
    return v;
}

// Puts the choice into the record at once, since the mask and the enabling of controls are read
// from there. Leaving is allowed only to a country without allies.
void BRPCMapSettingDialog::OnParticipation(int c) {
    BRPCCountry& r = game.GetCountry(c);
    const int data = ListData(ParticipationId(c));
    if (data == kUser || data == kComputer) {
        r.player = static_cast<uint8_t>(data);
    } else if (data == kNotTakingPart) {
        ReadBoxes();
        // The own bit is always in the row, so a count of 1 means no ally.
        if (std::popcount(model.rows[c]) < 2) {
            // The kind is cleared first so that TakingMask no longer includes this country when
            // the remaining ones are split. WriteBoxes must follow, because the ReadBoxes below
            // would otherwise bring the old rows back.
            r.player = 0;
            model.SplitOnLeave(TakingMask());
            WriteBoxes();
        } else {
            MessageBoxA(hwnd, kMapAllyCannotLeave, kCaution, MB_OK);
            // Restores the selection by position. This branch is reached only through the "不参戦"
            // entry, so that entry is at 0, USER at 1 and COMP at 2.
            SendMessageA(GetDlgItem(hwnd, ParticipationId(c)), CB_SETCURSEL, r.player == 1 ? 1 : 2, 0);
        }
    }
    EnableCountryControls(c);
    EnableAllianceBoxes();
    ReadBoxes();
    model.SyncCivilians(TakingMask());
    WriteBoxes();
}

// The background music is stopped at the first preview only; the flag also tells Cancel whether to
// restart it. Without a sound object nothing is played.
void BRPCMapSettingDialog::OnAnthemPreview(int c) {
    if (!musicStopped) {
        musicStopped = true;
        if (services) services->StopBgm();
    }
    kwCSound* sound = services ? services->Sound() : nullptr;
    if (!sound) return;
    // Done before the selection is looked at, so the slot is emptied even when no anthem is
    // selected.
    sound->Remove(kAnthemSound);
    const LRESULT s = SendMessageA(GetDlgItem(hwnd, AnthemId(c)), CB_GETCURSEL, 0, 0);
    if (s < 0) return;
    std::string rel, path;
    game.GetAnthemWave(static_cast<int>(s), rel);
    MakeDataPath(path, game.GetProgramFolder(), rel.c_str(), 0);
    sound->Add(path.c_str(), kAnthemSound);
    sound->SetVolume(kAnthemSound, game.Settings().waveVolume);
    sound->Play(kAnthemSound, 2);
}

// The player kinds are the only record fields changed before OK, so restoring them undoes the
// dialog. Edits in the other controls vanish with the window.
void BRPCMapSettingDialog::Cancel() {
    if (musicStopped && services) services->RestartBgm();
    for (int c = 0; c < kSettingCountries; ++c) game.GetCountry(c).player = savedKinds[c];
    result = 0;
    Close();
}

// Works in two passes: the first collects and checks all countries, the second writes. A refusal
// therefore leaves the header and the records untouched and the dialog open.
int BRPCMapSettingDialog::ExchangeData(int direction) {
    if (direction != 1) return direction;
    std::array<BRPCMapSettingRow, kSettingCountries> rows{};
    ReadBoxes();
    for (int c = 0; c < kSettingCountries; ++c) {
        rows[c].recordKind = game.GetCountry(c).player;
        rows[c].listData = ListData(ParticipationId(c));
        rows[c].row = model.rows[c];
        rows[c].unitLimit = EditNumber(UnitLimitId(c));
        rows[c].troopCount = game.CountTroops(c);
    }
    const long turns = EditNumber(kTurnLimitId);
    const BRPCMapSettingCheck check = CheckMapSettings(rows, turns);
    if (check.failed) {
        MessageBoxA(hwnd, check.message.c_str(), kCaution, MB_OK);
        return 0;
    }
    uint8_t* header = game.GetMapHeader();
    // The check has limited turns to 1-999, so two bytes hold it; 300 becomes 0x2C and 0x01.
    header[566] = static_cast<uint8_t>(turns & 0xFF);
    header[567] = static_cast<uint8_t>((turns >> 8) & 0xFF);
    uint8_t civilians = 0;
    for (int c = 0; c < kSettingCountries; ++c) {
        BRPCCountry& r = game.GetCountry(c);
        // A first value for each record: countries taking part get their own limit further down,
        // while one whose kind is 0 keeps the highest limit entered.
        r.troopLimit = static_cast<uint16_t>(check.highestLimit);
        if (r.player == 0) continue;
        if (rows[c].listData == kNotTakingPart) {
            r = BRPCCountry{};
            continue;
        }
        r.player = static_cast<uint8_t>(rows[c].listData == kUser ? 1 : 2);
        char name[64] = {};
        GetDlgItemTextA(hwnd, NameId(c), name, sizeof name);
        // Clearing the whole field and copying at most its size less one keeps the name
        // terminated, with no remains of a longer old name behind it.
        std::memset(r.name, 0, sizeof r.name);
        const std::string cut = CutText(name, sizeof r.name - 1);
        std::memcpy(r.name, cut.data(), cut.size());
        const int type = ListData(ProductionId(c));
        // No selection, the copied entry and an unchanged number all leave the country's
        // production type as it is.
        if (type >= 0 && type != static_cast<int>(kCopiedType) && type != r.productType) {
            game.SetCountryProductType(c, game.GetProductType(type));
            r.productType = static_cast<uint8_t>(type);
        }
        r.funds = static_cast<int32_t>(EditNumber(FundsId(c)));
        r.troopLimit = static_cast<uint16_t>(rows[c].unitLimit);
        const LRESULT anthem = SendMessageA(GetDlgItem(hwnd, AnthemId(c)), CB_GETCURSEL, 0, 0);
        const LRESULT think = SendMessageA(GetDlgItem(hwnd, ThinkId(c)), CB_GETCURSEL, 0, 0);
        r.anthem = static_cast<uint8_t>(anthem < 0 ? 0 : anthem);
        r.think = static_cast<uint8_t>(think < 0 ? 0 : think);
        r.alliance = rows[c].row;
        // Only countries that reach this point contribute, so a box still checked for an absent
        // country is not stored.
        if ((model.civilians >> c) & 1) civilians = static_cast<uint8_t>(civilians | (1u << c));
    }
    game.Civilians().alliance = civilians;
    return 1;
}

// The ids lie in blocks per control kind, so each country's ids are tried first and the single
// buttons afterwards.
int BRPCMapSettingDialog::OnCommand(kwCMessage* msg, int id, int code) {
    for (int c = 0; c < kSettingCountries; ++c) {
        if (id == ParticipationId(c)) {
            if (code == CBN_SELCHANGE) OnParticipation(c);
            return 1;
        }
        if (id == BgmId(c)) {
            OnAnthemPreview(c);
            return 1;
        }
        if (id == CivilianId(c)) {
            // The boxes toggle themselves before the command arrives, so reading them gives the
            // state after the click, as the model expects.
            ReadBoxes();
            model.CivilianClick(c, (model.civilians >> c) & 1, TakingMask());
            WriteBoxes();
            return 1;
        }
        if (id >= AllianceId(c, 0) && id < AllianceId(c, 0) + kSettingCountries) {
            ReadBoxes();
            const int k = id - AllianceId(c, 0);
            model.Click(c, k, model.Box(c, k));
            // Regrouping may have changed the row the civilians follow, so they are brought in
            // line before the boxes are written.
            model.SyncCivilians(TakingMask());
            WriteBoxes();
            return 1;
        }
    }
    switch (id) {
        case kImageRadioId:
        case kBuildingRadioId:
            if (thumbnail) {
                thumbnail->buildingMode = IsDlgButtonChecked(hwnd, kImageRadioId) == BST_CHECKED ? 0 : 1;
                thumbnail->Render();
                // Rendering alone does not repaint the control: it is marked invalid and then
                // painted immediately.
                InvalidateRect(thumbnail->GetHandle(), nullptr, FALSE);
                UpdateWindow(thumbnail->GetHandle());
            }
            return 1;
        case kOkId:
            // Closes only when the settings were written; after a refusal the user can correct
            // them.
            if (ExchangeData(1) == 1) {
                result = 1;
                Close();
            }
            return 1;
        case kCancelId:
            Cancel();
            return 1;
        case IDOK:
        case IDCANCEL:
            return 1;  // Enter and Escape do nothing here
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCMapSettingDialog::OnMessage(kwCMessage* msg) {
    // Closing the window and a right click count as Cancel, so the player kinds are restored on
    // these ways out too.
    if (msg->msg == WM_CLOSE || msg->msg == WM_RBUTTONDOWN) {
        Cancel();
        return 1;
    }
    // Removes the preview sound when the window goes, whether by OK or Cancel; the message still
    // goes on to the base class.
    if (msg->msg == WM_DESTROY && services) {
        if (kwCSound* sound = services->Sound()) sound->Remove(kAnthemSound);
    }
    return kwCDialog::OnMessage(msg);
}
