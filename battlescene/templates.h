#pragma once
// The empty dialog template 113 (a popup without caption or border) of the battle windows.

// Registers it once; called by every battle window before it makes its window.
void RegisterBattleTemplates();
