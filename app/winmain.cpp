#include "app/winmain.h"

#include "framework/application.h"

// Fills the application object and runs it; answers the exit code of the message loop.
int WinMain(w32::HINSTANCE instance, w32::HINSTANCE previous, w32::LPSTR commandLine, int show) {
    return kwCApplication::Instance().Main(instance, previous, commandLine, show);
}
