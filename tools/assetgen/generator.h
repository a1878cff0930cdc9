// The asset generator: groups of pictures, sounds and documents, each written by one function.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/masterdata.h"
#include "tools/assetgen/output.h"

namespace assetgen {

struct Context {
    MasterData data;
};

struct Group {
    const char* name;
    void (*run)(const Context&, Output&);
};

// Every group, in a fixed order. Each source file gen_*.cpp defines one or more of them.
const std::vector<Group>& Groups();

void GenTerrain(const Context&, Output&);   // land, building, bridge, road and coast sheets, fogged
void GenUnits(const Context&, Output&);     // unit and civilian sheets, type icons
void GenMapMarks(const Context&, Output&);  // numerals, effects, explosions, layer squares, zone outlines
void GenMiniMap(const Context&, Output&);   // mini-map colour strips, map background tile
void GenPanels(const Context&, Output&);    // info panel, tool and command windows, hover frame
void GenButtons(const Context&, Output&);   // the bitmap-button strips
void GenProgram(const Context&, Output&);   // palette file, icon, drag cursor, help page
void GenEffects(const Context&, Output&);   // sound effects
void GenMusic(const Context&, Output&);     // music tracks and anthems
void GenVideo(const Context&, Output&);     // the opening logo video
void GenTitle(const Context&, Output&);     // title screen pictures
void GenPopups(const Context&, Output&);    // popups and decision dialogs of a turn
void GenSheets(const Context&, Output&);    // weapon and troop sheets, arms change background
void GenBattleScene(const Context&, Output&);  // the battle scene data in cv/ and its result panel
void GenTables(const Context&, Output&);    // backgrounds of the table windows
void GenBriefing(const Context&, Output&);  // briefing and ending pages
void GenResults(const Context&, Output&);   // results report, staff roll, production type screens

// Runs every group (in parallel, one thread a group) into out; returns false and fills errors
// when any group failed.
bool RunAll(const Context& ctx, Output& out, std::vector<std::string>& errors);

}  // namespace assetgen
