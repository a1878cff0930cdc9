// The process entry: the platform's configuration from the environment and the command line,
// then the platform runs WinMain.
#include "app/winmain.h"
#include "w32/sdl/run.h"

int main(int argc, char** argv) {
    w32::Config config = w32::ConfigFromEnvironment(argc, argv);
    return w32::Run(config, &WinMain);
}
