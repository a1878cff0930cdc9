#include "app/winmain.h"

#include "framework/application.h"
#include "mainwindow/startup.h"

// Installs the program's start-up, runs the application object and answers the exit code of
// the message loop; the single-instance lock is released after the loop.
int WinMain(w32::HINSTANCE instance, w32::HINSTANCE previous, w32::LPSTR commandLine, int show) {
    BRPCStartup startup;
    kwCApplication& app = kwCApplication::Instance();
    app.SetStartup(&startup);
    const int code = app.Main(instance, previous, commandLine, show);
    app.SetStartup(nullptr);
    startup.ReleaseLock();
    return code;
}
