// What the audio files share among themselves.
#pragma once

namespace w32::audio {

// Marks the voice that PlaySoundA uses, for the test view (0: none).
void SetPlaySoundVoice(int id);

}  // namespace w32::audio
