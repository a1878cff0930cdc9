/*
 * Builds a popup of five layer items with consecutive command ids, replacing the menu it held
 * before.
 */
#include "mainwindow/layermenu.h"

#include "w32/ui/menu.h"

using namespace w32;

bool BRPCLayerMenu::CreateLayers(int firstId) {
    Destroy();
    menu_ = CreatePopupMenu();
    if (!menu_) return false;
    static const char* const kTexts[5] = {"高空(&H)", "低空(&L)", "地上(&A)", "海上(&S)", "海中(&U)"};
    for (int i = 0; i < 5; ++i) AppendMenuA(menu_, MF_STRING, static_cast<UINT_PTR>(firstId + i), kTexts[i]);
    return true;
}

void BRPCLayerMenu::Destroy() {
    // IsMenu skips a handle that was already destroyed elsewhere, such as with a parent menu.
    if (menu_ && IsMenu(menu_)) DestroyMenu(menu_);
    menu_ = nullptr;
}
