/*
 * Plays numbered sounds in one of three ways fixed at construction: through directSound, through
 * PlaySoundA when that is null, or not at all once disabled is set. The entries map ids to files
 * for PlaySoundA and tell StopAll which slots to release.
 */
#include "framework/sound.h"

using namespace w32;

kwCSound::kwCSound(HWND owner) {
    try {
        directSound = std::make_unique<kwCDirectSound>();
        directSound->Init(owner);
    } catch (kwCError* e) {
        // Code 5 leaves disabled false, so with directSound reset the sounds go through
        // PlaySoundA. Any other code silences the object.
        if (e->GetCode() != 5) disabled = true;
        directSound.reset();
        e->Show(owner, nullptr);
        delete e;
    }
}

kwCSound::~kwCSound() { StopAll(); }

void kwCSound::Add(const char* file, int id) {
    if (disabled) return;
    if (directSound) directSound->AddWave(id, file);
    entries.push_back({file, id});
}

int kwCSound::FindIndex(int id) const {
    if (disabled) return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id) return static_cast<int>(i);
    return -1;
}

int kwCSound::Remove(int id) {
    if (disabled) return -1;
    if (directSound)
        directSound->Remove(id);
    else
        Play(id, 0);
    // The entry goes last, because Play above must still find it. Of entries sharing an id, only
    // the first is erased.
    int i = FindIndex(id);
    if (i < 0) return -1;
    entries.erase(entries.begin() + i);
    return 0;
}

void kwCSound::StopAll() {
    if (disabled) return;
    for (const Entry& e : entries) {
        if (directSound)
            directSound->Remove(e.id);
        else
            Play(e.id, 0);
    }
    entries.clear();
}

int kwCSound::Play(int id, int mode) {
    if (disabled) return -1;
    if (directSound) return directSound->Play(id, mode, 0);
    int i = FindIndex(id);
    if (i < 0) return -1;
    const char* file = entries[i].file.c_str();
    // A null name stops the current PlaySoundA sound, whichever id started it.
    if (mode == 0) return PlaySoundA(nullptr, nullptr, SND_PURGE) ? 0 : 1;
    DWORD flags = SND_FILENAME | SND_ASYNC | (mode == 2 ? SND_LOOP : 0);
    return PlaySoundA(file, nullptr, flags) ? 0 : 1;
}

bool kwCSound::IsPlaying(int id) {
    return !disabled && directSound && (directSound->GetStatus(id) & DSBSTATUS_PLAYING);
}

void kwCSound::SetVolume(int id, LONG volume) {
    if (!disabled && directSound) directSound->SetVolume(id, volume);
}
