#pragma once
// Pure parts of replenishment: how many machines a roll gives, and the strength of a
// single-machine weapon (shown in tenths) for a display strength.

// Machines a roll 0-99 gives: rule 12 (experience) picks the thresholds of the rank, rule 6
// off adds 2.
int ReplenishMachinesForRoll(int roll, bool experienceRule, int rank, bool stowRule);

// Display strength in tenths of a single-machine weapon of `points` strength points per machine.
int SingleMachineDisplay(int strength, int points);
// The strength whose display reaches `target` tenths: raised one point at a time from the first
// trial; `down` lowers from the trial instead, to the largest strength not above the target.
int SingleMachineStrengthFor(int target, int points, bool down);
