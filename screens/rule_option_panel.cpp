/*
 * Builds, fills and reads the grid of 35 rule options, each a label with an off and an on radio
 * button. CreateRuleOptionPanel only makes the controls; SetRuleOptionControls then applies values
 * and locks worked out by ComputeRulePanelState, which needs no window. While the user clicks,
 * RunRuleDependencyForRadio applies the same dependency table directly to the controls.
 * ReadRuleOptionControls turns the radio buttons back into option values.
 */
#include "screens/rule_option_panel.h"

#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "game/ruleclass.h"
#include "screens/screen_util.h"

using namespace w32;

// Each row is option index, x, y, in screen order rather than option order. Options 0 to 34 each
// appear once, 30 pixels apart: 17 in the left column, which leaves room for the header line, and
// 18 in the right.
const BRPCRuleRowPlace kRuleRowPlaces[kRuleCount] = {
    {32, 8, 36},    {33, 8, 66},    {13, 8, 96},    {17, 8, 126},   {1, 8, 156},    {2, 8, 186},
    {3, 8, 216},    {4, 8, 246},    {10, 8, 276},   {6, 8, 306},    {14, 8, 336},   {26, 8, 366},
    {27, 8, 396},   {16, 8, 426},   {29, 8, 456},   {7, 8, 486},    {8, 8, 516},    {9, 200, 6},
    {11, 200, 36},  {12, 200, 66},  {0, 200, 96},   {5, 200, 126},  {15, 200, 156}, {34, 200, 186},
    {24, 200, 216}, {31, 200, 246}, {22, 200, 276}, {20, 200, 306}, {30, 200, 336}, {18, 200, 366},
    {28, 200, 396}, {19, 200, 426}, {21, 200, 456}, {23, 200, 486}, {25, 200, 516},
};

// ZOC, search, stowing (locks when on), destruction, production.
const BRPCRuleDependency kRuleDependencies[kRuleDependencyCount] = {
    {1, 0, {2, -1}, 1}, {3, 0, {4, 10}, 2}, {6, 1, {14, 26}, 2}, {15, 0, {24, 34}, 2}, {33, 0, {13, -1}, 1},
};

namespace {

// The platform's drop-down list takes its window height as its closed height and sizes its list
// by itself (with its own scroll bar), so it is made as high as the name box rather than with the
// list's 224 pixels, and without a scroll bar of the closed box.
constexpr int kChooserHeight = 24;
constexpr int kStackOption = 17;
// Option 6 and the two options that depend on it in kRuleDependencies; the lists must agree.
constexpr int kStowGuarded[3] = {6, 14, 26};

// Both buttons are set, because CheckDlgButton does not clear the other one of the pair.
void SetOption(HWND dialog, int i, int value) {
    CheckDlgButton(dialog, RuleRadioId(i, 0), value == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, RuleRadioId(i, 1), value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void EnableOption(HWND dialog, int i, bool on) {
    EnableWindow(GetDlgItem(dialog, RuleRadioId(i, 0)), on);
    EnableWindow(GetDlgItem(dialog, RuleRadioId(i, 1)), on);
}

// Dependents are locked when state equals disablingValue, both taken as on or off. Option 6 has
// disablingValue 1, so switching it on turns 14 and 26 off and locks them; option 1 has 0, so
// switching it off does this to option 2. Unlocking does not bring back earlier values. Only count
// entries are read, so the -1 filler is never used.
void RunDependency(HWND dialog, const BRPCRuleDependency& d, int state) {
    const bool enable = (state != 0) != (d.disablingValue != 0);
    for (int k = 0; k < d.count; ++k) {
        EnableOption(dialog, d.dependents[k], enable);
        if (!enable) SetOption(dialog, d.dependents[k], 0);
    }
}

}  // namespace

BRPCRulePanelState ComputeRulePanelState(const BRPCRules& block, bool editable, bool troopsStowed,
                                         bool troopsPlaced) {
    BRPCRulePanelState s{};
    for (int i = 0; i < kRuleCount; ++i) {
        s.value[i] = block.options[i] != 0 ? 1 : 0;
        s.enabled[i] = editable;
    }
    // A read-only block skips this and shows its stored values unchanged. One pass is enough,
    // because no dependent option is itself a trigger.
    if (editable)
        for (const BRPCRuleDependency& d : kRuleDependencies)
            if (s.value[d.trigger] == d.disablingValue)
                for (int k = 0; k < d.count; ++k) {
                    s.value[d.dependents[k]] = 0;
                    s.enabled[d.dependents[k]] = false;
                }
    // Locks without changing values, and runs last so nothing unlocks them again. With option 6
    // locked too, the user cannot click it to free 14 and 26.
    if (troopsStowed)
        for (int i : kStowGuarded) s.enabled[i] = false;
    if (troopsPlaced) s.enabled[kStackOption] = false;
    return s;
}

void CreateRuleOptionRow(HWND dialog, const BRPCGame* game, const char* label, const char* first,
                         const char* second, int labelId, int x, int y) {
    HFONT font = GameFont(game, 12, 400);
    // Six pixels per byte, so a two-byte character gets 12. The second button adds 18 for its
    // circle and stops at 96: 4 bytes give 42, 14 bytes would give 102 and get 96.
    const int labelWidth = 6 * static_cast<int>(std::strlen(label));
    MakeChildControl(dialog, "Static", label, 0, labelId, x, y, labelWidth, 12, font);
    // WS_GROUP starts a new group at each row's first button; without it the rows would switch
    // each other off. The ids labelId + 1 and + 2 must match what RuleRadioId returns for values 0
    // and 1.
    MakeChildControl(dialog, "Button", first, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, labelId + 1, x + 16,
                     y + 13, 96, 12, font);
    const int secondWidth = std::min(6 * static_cast<int>(std::strlen(second)) + 18, 96);
    MakeChildControl(dialog, "Button", second, BS_AUTORADIOBUTTON, labelId + 2, x + 112, y + 13, secondWidth,
                     12, font);
}

void CreateRuleOptionPanel(HWND dialog, const BRPCGame* game, const BRPCRules& block, bool editable,
                           bool nameMode) {
    HFONT font14 = GameFont(game, 14, 400);
    MakeChildControl(dialog, "Static", "ルール：", 0, kRuleHeaderLabelId, 8, 11, 56, 12, font14);
    if (nameMode) {
        HWND edit = MakeChildControl(dialog, "Edit", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kRuleNameId,
                                     68, 8, 96, 24, font14);
        SendMessageA(edit, EM_LIMITTEXT, kRuleNameBytes, 0);
        EnableWindow(edit, editable);
    } else {
        HWND list = MakeChildControl(dialog, "ComboBox", "", CBS_DROPDOWNLIST | WS_BORDER | WS_TABSTOP,
                                     kRuleChooserId, 68, 8, 112, kChooserHeight, font14);
        // The list has no sort style, so an entry's position equals its class number, with the
        // custom entry after the last class. ChangeClass relies on this.
        for (int c = 0; c < kRuleClassCount; ++c) {
            const char* name = game ? game->GetRuleClass(c).Name.c_str() : "";
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("カスタム"));
        // A larger class byte selects the custom entry.
        const int selected = std::min<int>(block.classNumber, kRuleCustomClass);
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        EnableWindow(list, editable);
    }
    for (const BRPCRuleRowPlace& p : kRuleRowPlaces) {
        const BRPCRuleOption& o = kRuleOptions[p.option];
        CreateRuleOptionRow(dialog, game, o.label, o.off, o.on, RuleLabelId(p.option), p.x, p.y);
    }
}

void SetRuleOptionControls(HWND dialog, const BRPCRules& block, bool editable, bool guarded,
                           const BRPCGame* game) {
    // The order of the tests matters: a null game ends the check before it is used.
    const bool stowed = guarded && game && !game->HasNoStowedTroops();
    const bool placed = guarded && game && !game->HasNoPlacedTroops();
    const BRPCRulePanelState s = ComputeRulePanelState(block, editable, stowed, placed);
    for (int i = 0; i < kRuleCount; ++i) {
        SetOption(dialog, i, s.value[i]);
        EnableOption(dialog, i, s.enabled[i]);
    }
}

void ReadRuleOptionControls(HWND dialog, BRPCRules& block) {
    // Anything but a checked first button reads as 1. Locked rows are read as well, which stores
    // the 0 forced on dependents. The class number is left alone.
    for (int i = 0; i < kRuleCount; ++i)
        block.options[i] = IsDlgButtonChecked(dialog, RuleRadioId(i, 0)) == BST_CHECKED ? 0 : 1;
}

// These five pick rows by position, so reordering kRuleDependencies changes what each one does.
void SetZocDependents(HWND dialog, int state) { RunDependency(dialog, kRuleDependencies[0], state); }
void SetSearchDependents(HWND dialog, int state) { RunDependency(dialog, kRuleDependencies[1], state); }
void SetStowDependents(HWND dialog, int state) { RunDependency(dialog, kRuleDependencies[2], state); }
void SetDestructionDependents(HWND dialog, int state) { RunDependency(dialog, kRuleDependencies[3], state); }
void SetProductionDependents(HWND dialog, int state) { RunDependency(dialog, kRuleDependencies[4], state); }

bool RunRuleDependencyForRadio(HWND dialog, int id) {
    for (const BRPCRuleDependency& d : kRuleDependencies)
        for (int v = 0; v < 2; ++v)
            if (id == RuleRadioId(d.trigger, v)) {
                // The automatic radio buttons have already switched themselves, so only the
                // dependents need updating. The value v is the one just clicked; an id that is no
                // trigger returns false and is left to the caller.
                RunDependency(dialog, d, v);
                return true;
            }
    return false;
}
