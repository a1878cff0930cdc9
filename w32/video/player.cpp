/*
 * Keeps a decoded video in step with the platform clock. Open decodes the first frame and the
 * sound track ahead of time; Play notes a start clock, and Update makes each pending frame current
 * once its start time has passed. While playing, the position is derived from the clock, and while
 * stopped it is a stored number, so Play and Stop convert between the two.
 */
#include "w32/video/player.h"

#include <algorithm>
#include <cstring>

#include "w32/sys/clock.h"
#include "w32/sys/path.h"

namespace w32::video {
namespace {

constexpr size_t kMaxAudioFrames = static_cast<size_t>(audio::kDeviceRate) * 600;  // ten minutes
constexpr DWORD kDeviceBlock = audio::kDeviceChannels * 2;

std::shared_ptr<audio::Buffer> MakeAudio(const std::vector<int16_t>& pcm) {
    if (pcm.empty()) return nullptr;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = audio::kDeviceChannels;
    f.nSamplesPerSec = audio::kDeviceRate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(kDeviceBlock);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    auto buf = audio::Buffer::Create(f, static_cast<DWORD>(pcm.size() * sizeof(int16_t)));
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (!buf || !buf->Lock(0, buf->Size(), &p1, &n1, &p2, &n2, 0)) return nullptr;
    std::memcpy(p1, pcm.data(), n1);
    buf->Unlock(p1, n1, p2, n2);
    return buf;
}

}  // namespace

bool Player::Open(const std::string& programPath) {
    Close();
    std::string host;
    if (!path::ToResolvedHost(programPath, host) || !decoder_.Open(host)) {
        decoder_.Close();
        return false;
    }
    if (!Pull()) {  // no frame decodes: already ended
        decoder_.Close();
        return false;
    }
    current_ = std::move(pending_);
    havePending_ = false;
    haveCurrent_ = true;
    audio_ = MakeAudio(DecodeAudioTrack(host, kMaxAudioFrames));
    return true;
}

void Player::Close() {
    // Stop comes before the decoder closes because its Update may still pull frames.
    Stop();
    audio_.reset();
    decoder_.Close();
    haveCurrent_ = havePending_ = ended_ = false;
    endMs_ = positionMs_ = 0;
}

int64_t Player::PositionMs() const {
    if (!playing_) return positionMs_;
    return static_cast<int64_t>(clk::Now() - startClock_);
}

bool Player::Pull() {
    if (havePending_) return true;
    if (ended_ || !decoder_.NextFrame(&pending_)) {
        // The end is the last frame's start plus one frame length, so 4960 + 40 gives 5000. It is
        // fixed only at the first failure.
        if (!ended_) endMs_ = (haveCurrent_ ? current_.startMs : 0) + decoder_.FrameMs();
        ended_ = true;
        return false;
    }
    havePending_ = true;
    return true;
}

void Player::StartAudio() {
    if (!audio_) return;
    uint64_t frame = static_cast<uint64_t>(positionMs_) * audio::kDeviceRate / 1000;
    uint64_t byte = frame * kDeviceBlock;
    // A sound track shorter than the picture has nothing left to play from this position.
    if (byte >= audio_->Size()) return;
    audio_->SetCurrentPosition(static_cast<DWORD>(byte));
    audio_->Play(0);
}

void Player::Play() {
    if (!IsOpen() || playing_ || HasEnded()) return;
    playing_ = true;
    // Set back by the position so that playing resumes there: position 1500 at clock 10000 stores
    // 8500, and at clock 10040 the position reads 1540.
    startClock_ = clk::Now() - static_cast<uint64_t>(positionMs_);
    StartAudio();
}

void Player::Stop() {
    if (!playing_) return;
    // Update may itself reach the end. The position is then read before playing_ is cleared, as
    // PositionMs stops following the clock after that.
    Update();
    positionMs_ = PositionMs();
    playing_ = false;
    if (audio_) audio_->Stop();
}

bool Player::Update() {
    if (!playing_) return false;
    int64_t now = PositionMs();
    bool changed = false;
    // Late frames are skipped: with frames at 40, 80, 120 and 160 and now at 130, the one at 120
    // becomes current and 160 stays pending.
    while (Pull() && pending_.startMs <= now) {
        current_ = std::move(pending_);
        havePending_ = false;
        changed = true;
    }
    // Running out of frames is not yet the end; the last one stays up for its full length first.
    if (ended_ && now >= endMs_) {
        playing_ = false;
        positionMs_ = endMs_;
        if (audio_) audio_->Stop();
    }
    return changed;
}

bool Player::IsPlaying() {
    Update();
    return playing_;
}

}  // namespace w32::video
