/*
 * Builds the main window's menu, shortcut keys and save question in code and registers them under
 * fixed ids. Small helpers make the menu entries, and each builder returns a finished value that
 * RegisterMainWindowResources hands on. Menu and shortcut keys share the BRPCCmd command ids, so a
 * command has the same id by either route.
 */
#include "mainwindow/resources.h"

#include <vector>

#include "mainwindow/main_messages.h"
#include "w32/ui/controls.h"
#include "w32/ui/dialog.h"
#include "w32/ui/menu.h"
#include "w32/ui/msgbox.h"

using namespace w32;

namespace {

MenuTemplateItem Item(const char* text, int id, UINT flags = 0) {
    return MenuTemplateItem{text, static_cast<UINT>(id), flags, {}};
}
MenuTemplateItem Separator() { return MenuTemplateItem{"", 0, MF_SEPARATOR, {}}; }
// A popup carries no command id of its own; only the entries inside it send commands.
MenuTemplateItem Popup(const char* text, std::vector<MenuTemplateItem> items) {
    return MenuTemplateItem{text, 0, MF_POPUP, std::move(items)};
}

// Relies on five consecutive command ids counted from the first: with ReconLayer0 the last entry
// sends ReconLayer0 + 4. Keep both id ranges in this order.
std::vector<MenuTemplateItem> LayerItems(int first) {
    return {Item("高空(&H)", first), Item("低空(&L)", first + 1), Item("地上(&A)", first + 2),
            Item("海上(&S)", first + 3), Item("海中(&U)", first + 4)};
}

// The key name after a tab is only text shown at the right of the entry. The key itself works
// through Accelerators, so a changed shortcut must be edited in both places.
std::vector<MenuTemplateItem> MainMenu() {
    using namespace BRPCCmd;
    return {
        Popup("ﾌｧｲﾙ(&F)",
              {Item("新規ｹﾞｰﾑ(&N)", NewGame), Item("新規ｷｬﾝﾍﾟｰﾝ(&M)", NewCampaign),
               Item("ｹﾞｰﾑ再開(&O)", LoadGame), Item("ｹﾞｰﾑ終了(&C)", EndGame), Separator(),
               Item("上書きでｹﾞｰﾑ保存(&S)", SaveGame), Item("名前を付けてｹﾞｰﾑ保存(&A)", SaveGameAs),
               Separator(), Item("環境設定(&T)", Environment), Separator(),
               Popup("生産タイプ(&P)", {Item("編集(&E)", ProductEdit), Item("読込(&R)", ProductRead),
                                        Item("書出(&W)", ProductWrite)}),
               Item("ﾙｰﾙ作成(&R)", RuleEditor), Separator(), Item("終了(&X)", Exit)}),
        Popup("情報(&I)", {Item("兵器一覧(&W)\tF6", WeaponList), Item("地形情報(&L)\tF7", LandList),
                           Item("地形移動表(&M)", LandMoveTable), Item("地形回避表(&A)", LandAvoidTable),
                           Item("輸送可能地形(&Y)", TransportTable), Item("部隊表(&T)\tF8", TroopList),
                           Item("陣営情報(&C)\tF9", CountryInfo), Item("状況表(&O)\tF10", ConditionInfo),
                           Item("ﾙｰﾙ情報(&R)\tF11", RuleInfo), Separator(), Item("指令書(&B)", Briefing)}),
        Popup("検索(&S)", {Item("次の部隊(&T)\tF1", NextTroop), Item("次の建物(&B)\tF2", NextBuilding)}),
        Popup("ｳｨﾝﾄﾞｳ(&W)", {Item("ﾂｰﾙ(&T)", ToolWindow)}),
        Popup("表示(&V)",
              {Item("拡大表示(&L)", ZoomLarge), Item("広域表示(&S)", ZoomWide), Separator(),
               Popup("索敵(&V)", LayerItems(ReconLayer0)), Popup("部隊(&T)", LayerItems(TroopLayer0)),
               Separator(), Item("ヘックス枠(&F)\tF4", HexFrame), Separator(),
               Item("地形ﾗﾍﾞﾙ(&P)", TerrainLabels), Item("勝敗条件ﾗﾍﾞﾙ(&V)", VictoryLabels)}),
        Popup("ｹﾞｰﾑ(&G)", {Item("行動ﾌｪｲｽﾞ終了(&E)", EndActionPhase), Item("ﾀｰﾝ終了(&E)", EndTurn),
                           Item("全補給(&A)", SupplyAll), Separator(), Item("再開(&R)", Resume),
                           Item("停止(&P)", Stop), Item("ﾌﾟﾚｲﾔｰ変更(&C)", ChangePlayer),
                           Item("ﾀｰﾝ委任(&P)", Delegate), Item("委任解除(&R)", CancelDelegation)}),
        Popup("ﾍﾙﾌﾟ(&H)", {Item("ﾍﾙﾌﾟ(&H)", Help), Separator(), Item("メーカーWEBﾍﾟｰｼﾞへ(&S)", WebPage),
                           Separator(), Item("ﾊﾞｰｼﾞｮﾝ情報(&A)", Version)}),
    };
}

std::vector<ACCEL> Accelerators() {
    using namespace BRPCCmd;
    // The position decides the key: index 0 is F1 and index 11 is F12. Inserting a command in the
    // middle shifts all later keys and breaks the labels in the menu. F3, F5 and F12 have no label
    // there.
    const int commands[12] = {NextTroop, NextBuilding, ZoomToggle,  HexFrame,      CycleLabels, WeaponList,
                              LandList,  TroopList,    CountryInfo, ConditionInfo, RuleInfo,    EndPhase};
    std::vector<ACCEL> table;
    // Function key codes are consecutive, so i = 3 gives F4 and HexFrame. No Shift, Ctrl or Alt
    // flag is set, so the entries match the bare key. FNOINVERT keeps the menu bar from flashing.
    for (int i = 0; i < 12; ++i)
        table.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | FNOINVERT), static_cast<WORD>(VK_F1 + i),
                              static_cast<WORD>(commands[i])});
    return table;
}

// Positions and sizes are in dialog units, which scale with the font, so changing the face or
// point size resizes the whole box.
DialogTemplate SaveQuestion() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 150;
    t.cy = 40;
    t.caption = "確認";
    t.fontFace = "ＭＳ Ｐゴシック";
    t.pointSize = 9;
    // The buttons share one row and differ in x. Each is 42 wide with a gap of 5: 7 + 42 + 5 = 54,
    // then 101, and the last ends at 143, leaving a margin of 7 in the width of 150.
    auto button = [](const char* text, int id, DWORD kind, int x) {
        return DialogItemTemplate{"Button", text, id, kind | WS_TABSTOP, 0, x, 23, 42, 12};
    };
    // The order of the items is also the tab order, so Yes comes first, and as the default button
    // it answers Enter. Escape and the close box report IDCANCEL, the same as the third button.
    // The text uses id -1 because nothing needs to address it.
    t.items = {button("はい", IDYES, BS_DEFPUSHBUTTON, 7), button("いいえ", IDNO, BS_PUSHBUTTON, 54),
               button("ｷｬﾝｾﾙ", IDCANCEL, BS_PUSHBUTTON, 101),
               DialogItemTemplate{"Static", "このゲームを保存しますか？", -1, SS_LEFT, 0, 7, 7, 136, 8}};
    return t;
}

}  // namespace

// Has to run before the menu, keys or dialog are looked up by these ids.
void RegisterMainWindowResources() {
    RegisterMenuTemplate(kMainMenuId, MainMenu());
    RegisterAcceleratorTable(kMainAcceleratorsId, Accelerators());
    RegisterDialogTemplate(kSaveQuestionDialogId, SaveQuestion());
}
