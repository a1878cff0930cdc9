// The Environment settings: read with their defaults at start-up, written back at the end.
#include <algorithm>

#include "framework/profile.h"
#include "game/game.h"

void BRPCGame::ReadEnvironment() {
    BRPCEnvironmentKey keys[kEnvironmentKeyCount];
    GetEnvironmentKeys(settings_, keys);
    for (const BRPCEnvironmentKey& k : keys) {
        kwCProfile p(kEnvironmentSection, k.key);
        if (k.flag)
            *k.flag = p.ReadBool(k.defaultFlag);
        else
            *k.value = p.ReadInt(k.defaultValue);
    }
    // A volume edited by hand out of the sound units' range (0 loudest, -10000 silent) would make
    // the music's fade-outs step for as long as its distance from silence.
    for (int* volume : {&settings_.waveVolume, &settings_.seVolume})
        *volume = std::clamp(*volume, kSilentVolume, 0);
}

void BRPCGame::WriteEnvironment() const {
    BRPCEnvironment copy = settings_;
    BRPCEnvironmentKey keys[kEnvironmentKeyCount];
    GetEnvironmentKeys(copy, keys);
    for (const BRPCEnvironmentKey& k : keys) {
        kwCProfile p(kEnvironmentSection, k.key);
        if (k.flag)
            p.WriteBool(*k.flag);
        else
            p.WriteInt(*k.value);
    }
}
