#pragma once
// The rule option panel shared by the rule window, the rule-set dialog and the rule editor: a
// header with the rule-set name or a preset chooser, then the 35 options of a rule block as
// pairs of radio buttons in two columns, with the dependencies between options.

#include "game/rules.h"
#include "w32/w32.h"

class BRPCGame;

// Where option rows sit: the option shown there and its label's position.
struct BRPCRuleRowPlace {
    int option;
    int x, y;
};
extern const BRPCRuleRowPlace kRuleRowPlaces[kRuleCount];

// Ids of option i: the label and the radios of value 0 and value 1.
constexpr int RuleLabelId(int i) { return 1002 + 3 * i; }
constexpr int RuleRadioId(int i, int value) { return 1003 + 3 * i + value; }

constexpr int kRuleHeaderLabelId = 1001;
constexpr int kRuleChooserId = 1000;
constexpr int kRuleNameId = 1109;
constexpr int kRuleNameBytes = 12;
constexpr int kRuleCustomClass = 24;

// One dependency: when the trigger option has the value that disables, its dependents are set to
// 0 and locked.
struct BRPCRuleDependency {
    int trigger;
    int disablingValue;
    int dependents[2];
    int count;
};
constexpr int kRuleDependencyCount = 5;
extern const BRPCRuleDependency kRuleDependencies[kRuleDependencyCount];

// The radios' state for a block: the value shown (any non-zero stored value shows as 1) and
// whether each option's radios are enabled. Guards lock 収納 and its dependents while troops are
// stowed, and スタック while troops stand on the map.
struct BRPCRulePanelState {
    uint8_t value[kRuleCount];
    bool enabled[kRuleCount];
};
BRPCRulePanelState ComputeRulePanelState(const BRPCRules& block, bool editable, bool troopsStowed,
                                         bool troopsPlaced);

// Creates the header (name mode: the name box; otherwise the chooser listing the game's 24 rule
// classes and "カスタム") and the 35 rows in the dialog.
void CreateRuleOptionPanel(w32::HWND dialog, const BRPCGame* game, const BRPCRules& block, bool editable,
                           bool nameMode);
void CreateRuleOptionRow(w32::HWND dialog, const BRPCGame* game, const char* label, const char* first,
                         const char* second, int labelId, int x, int y);

// Shows the block, enables the radios when editable and applies the dependencies; guarded (with a
// game) applies the placed-troop guards.
void SetRuleOptionControls(w32::HWND dialog, const BRPCRules& block, bool editable, bool guarded,
                           const BRPCGame* game);
// Reads options 0-34 back: 1 exactly when the first radio is not selected.
void ReadRuleOptionControls(w32::HWND dialog, BRPCRules& block);

// The dependency steps, each with the trigger option's new value.
void SetZocDependents(w32::HWND dialog, int state);
void SetSearchDependents(w32::HWND dialog, int state);
void SetStowDependents(w32::HWND dialog, int state);
void SetDestructionDependents(w32::HWND dialog, int state);
void SetProductionDependents(w32::HWND dialog, int state);
// The step a trigger radio's click runs (true when id is a trigger radio).
bool RunRuleDependencyForRadio(w32::HWND dialog, int id);
