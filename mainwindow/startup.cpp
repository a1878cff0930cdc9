/*
 * Runs the start-up sequence and holds what must outlast it. Start builds the game, gives it to
 * the application, and then checks the display level, the single-instance lock and the screen size
 * before creating the main window and connecting the computer player. A failed check returns false
 * with the game already in the application's hands. The destructor withdraws the button data and
 * closes the lock.
 */
#include "mainwindow/startup.h"

#include <typeinfo>

#include "framework/error.h"
#include "game/game.h"
#include "game/gameresources.h"
#include "mainwindow/main_messages.h"
#include "mainwindow/installed_infowindows.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/resources.h"
#include "mainwindow/standins.h"
#include "w32/sys/kernel.h"
#include "w32/ui/msgbox.h"
#include "w32/wm/wm.h"

using namespace w32;

BRPCGameObject::BRPCGameObject(std::unique_ptr<BRPCResourceProvider> resources,
                               std::unique_ptr<BRPCGame> game)
    : resources_(std::move(resources)), game_(std::move(game)) {}

// The game goes first: it frees its pictures and fonts through the provider.
BRPCGameObject::~BRPCGameObject() { game_.reset(); }

uint32_t ProbeDisplayVersion() { return 0x600; }

std::unique_ptr<BRPCGameObject> MakeProgramGame() {
    auto resources = std::make_unique<BRPCFileResourceProvider>();
    BRPCGameSetup setup;
    // The setup holds a plain pointer. Moving the unique_ptr later does not move the provider, so
    // the pointer stays valid.
    setup.resources = resources.get();
    try {
        auto game = std::make_unique<BRPCGame>(setup);
        return std::make_unique<BRPCGameObject>(std::move(resources), std::move(game));
    } catch (kwCError* error) {
        // A missing master file comes as a plain error with its text; a picture's error has
        // been shown by the picture loader already.
        if (typeid(*error) == typeid(kwCError) && !error->GetMessage().IsEmpty())
            MessageBoxA(nullptr, error->GetMessage().GetText(), "警告", MB_ICONERROR);
        // The error is thrown as a pointer, so the handler that catches it must free it.
        delete error;
        return nullptr;
    }
}

BRPCStartup::BRPCStartup() : subsystems(MakeInstalledSubsystems()) {}

BRPCStartup::~BRPCStartup() {
    InstallButtonData(nullptr);
    ReleaseLock();
}

void BRPCStartup::ReleaseLock() {
    if (lock_) CloseHandle(lock_);
    // Clearing the handle lets the destructor call this again after an earlier release.
    lock_ = nullptr;
}

bool BRPCStartup::Start(kwCApplication& app) {
    RegisterMainWindowResources();
    std::unique_ptr<BRPCGameObject> object = makeGame ? makeGame() : MakeProgramGame();
    if (!object) return false;
    BRPCGame& game = object->Game();
    // The reference taken above survives this move, which transfers ownership without relocating
    // the game.
    app.SetGame(std::move(object));
    InstallButtonData(&game);
    game.BuildProducibleWeapons(0);
    game.SortProducibleWeapons(0, 0);

    if (probe() < 0x600) {
        MessageBoxA(nullptr, "DirectXのバージョンを新しくしてください。", "警告", MB_ICONWARNING);
        return false;
    }
    // The mutex and the window class share one name, which is also used to find the running copy's
    // window and bring it forward.
    if (HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kMainWindowClass)) {
        // Another copy runs (in this process or, through the lock file, in another one).
        CloseHandle(other);
        if (HWND first = FindWindowA(kMainWindowClass, nullptr)) SetForegroundWindow(first);
        return false;
    }
    lock_ = CreateMutexA(nullptr, FALSE, kMainWindowClass);
    if (GetSystemMetrics(SM_CXSCREEN) < 800 || GetSystemMetrics(SM_CYSCREEN) < 600) {
        MessageBoxA(nullptr,
                    "このゲームの実行に必要な画面サイズは、800×600以上です。\n"
                    "画面サイズを800×600以上に変更してこのゲームを起動してください。",
                    "警告", MB_ICONWARNING);
        return false;
    }
    app.LoadAccelerators(MAKEINTRESOURCEA(kMainAcceleratorsId));
    mainWindow = new BRPCMainWindow(game, subsystems);
    app.SetMainWindow(mainWindow);
    mainWindow->Create();
    BRPCThinkServices& think = computerPlayer.Services();
    think.developerMode = &BRPCGame::IsDeveloperMode;
    // The handle is captured by value, so this must come after Create.
    think.showReport = [owner = mainWindow->GetHandle()](const std::string& text, const char* caption) {
        MessageBoxA(owner, text.c_str(), caption, MB_OK);
    };
    game.SetComputerPlayer(&computerPlayer);
    return true;
}
