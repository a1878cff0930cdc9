#include "screens/screen_util.h"

#include "w32/ui/dialog.h"

using namespace w32;

RECT ScreenWorkArea() {
    RECT r{0, 0, 0, 0};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0) || r.right <= r.left)
        r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return r;
}

namespace {

void RegisterAll() {
    // 101: the borderless popup of the title and the picture popups.
    RegisterDialogTemplate(101, EmptyTemplate(WS_POPUP));
    RegisterDialogTemplate(108, EmptyTemplate(kFramedDialogStyle, "ルール設定"));
    RegisterDialogTemplate(123, EmptyTemplate(kFramedDialogStyle, "ルール編集"));
    RegisterDialogTemplate(126, EmptyTemplate(kFramedDialogStyle, "バージョン情報"));
    RegisterDialogTemplate(129, EmptyTemplate(WS_POPUP | DS_MODALFRAME));
}

}  // namespace

void RegisterScreenTemplates() {
    // Once per process, so a template the program's resource table registers later wins.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}
