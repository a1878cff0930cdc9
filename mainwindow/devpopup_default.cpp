// Until the developer mode's popup is part of the program, a Shift + right click in developer
// mode does nothing. Weak, so the developer mode's own definition takes its place.

#include "mainwindow/mapwindow.h"

__attribute__((weak)) void BRPCMapWindow::OnDevPopup(int, int, int, int) {}
