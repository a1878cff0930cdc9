/*
 * Turns a media file into 32-bit pictures with start times, or into one block of interleaved
 * 16-bit samples. Both paths open the file with OpenInput, choose a stream with OpenStream and
 * pull decoded frames through ReceiveFrame. Decoder keeps its demuxer, codec and scaler between
 * NextFrame calls, whereas DecodeAudioTrack opens the file for itself and releases everything on
 * return, so the two never share a read position.
 */
#include "w32/video/decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "w32/audio/audio.h"

namespace w32::video {
namespace {

// Limits both the stream's size and each frame's own size, so one picture takes at most 4096 *
// 4096 * 4 bytes, or 64 MiB.
constexpr int kMaxSide = 4096;
// The highest audio rate taken: the resampler's filter grows with the ratio to the device rate
// (a file claiming a rate of a billion made it allocate gigabytes).
constexpr int kMaxAudioRate = 384000;

// avformat_close_input takes the pointer's address and clears it; here that clears only the
// parameter, as the unique_ptr has already let go.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
// Unlike the other FFmpeg calls here, sws_freeContext takes the pointer itself.
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// Opens a local file only: the "file:" prefix keeps the name from being read as a protocol,
// and the white list keeps the demuxer from opening anything but local files.
FormatPtr OpenInput(const std::string& hostPath) {
    av_log_set_level(AV_LOG_ERROR);  // a damaged file is reported by its result, not by warnings
    // Must start null: avformat_open_input then allocates the context itself, and frees it when
    // opening fails.
    AVFormatContext* raw = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    std::string url = "file:" + hostPath;
    int rc = avformat_open_input(&raw, url.c_str(), nullptr, &opts);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&opts);
    if (rc < 0) return nullptr;
    // Owned from here on, so a failure to read the stream info closes the file too.
    FormatPtr fmt(raw);
    if (avformat_find_stream_info(fmt.get(), nullptr) < 0) return nullptr;
    return fmt;
}

// A decoder of the file's best stream of `type`, and the stream's index.
CodecPtr OpenStream(AVFormatContext* fmt, AVMediaType type, int* index) {
    const AVCodec* codec = nullptr;
    int i = av_find_best_stream(fmt, type, -1, -1, &codec, 0);
    if (i < 0 || codec == nullptr) return nullptr;
    CodecPtr ctx(avcodec_alloc_context3(codec));
    // The codec parameters must be in the context before avcodec_open2, as many decoders need the
    // size and extra data stored there.
    if (!ctx || avcodec_parameters_to_context(ctx.get(), fmt->streams[i]->codecpar) < 0) return nullptr;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
    *index = i;
    return ctx;
}

// Pulls the next decoded frame of stream `index`, feeding packets as needed. At the end of the
// file the decoder is drained once.
bool ReceiveFrame(AVFormatContext* fmt, AVCodecContext* ctx, int index, AVPacket* pkt, AVFrame* frame,
                  bool* flushed) {
    // The decoder is asked first and a packet is read only when it wants more input, since one
    // packet can yield several frames or none.
    for (;;) {
        int rc = avcodec_receive_frame(ctx, frame);
        if (rc == 0) return true;
        // Once drained, the decoder answers end of file rather than EAGAIN, which ends the loop
        // here.
        if (rc != AVERROR(EAGAIN) || *flushed) return false;
        rc = av_read_frame(fmt, pkt);
        if (rc < 0) {
            *flushed = true;
            // A null packet starts draining: the next receive calls hand out the frames the
            // decoder still holds back. A read error is treated like the end of the file.
            avcodec_send_packet(ctx, nullptr);
            continue;
        }
        // Packets of other streams are dropped; rc then still holds the successful read result, so
        // the error test below passes.
        if (pkt->stream_index == index) rc = avcodec_send_packet(ctx, pkt);
        av_packet_unref(pkt);
        if (rc < 0 && rc != AVERROR(EAGAIN)) return false;
    }
}

}  // namespace

// Members are destroyed in reverse order, so the scaler and codec go before the demuxer they were
// set up from.
struct Decoder::Impl {
    FormatPtr fmt;
    CodecPtr codec;
    PacketPtr pkt{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    std::unique_ptr<SwsContext, SwsFree> sws;
    int stream = -1;
    bool flushed = false;
    int64_t frameMs = 40;
    // Start time for the next frame if it carries no timestamp of its own.
    int64_t nextMs = 0;
    AVRational timeBase{1, 1000};
};

// Defined here because destroying the unique_ptr needs the complete Impl type, which the header
// only declares.
Decoder::Decoder() = default;
Decoder::~Decoder() = default;

bool Decoder::Open(const std::string& hostPath) {
    impl_.reset();
    // Built aside and moved into impl_ only after every check has passed, so a failed Open leaves
    // the decoder closed and never half set up.
    auto impl = std::make_unique<Impl>();
    impl->fmt = OpenInput(hostPath);
    if (!impl->fmt || !impl->pkt || !impl->frame) return false;
    impl->codec = OpenStream(impl->fmt.get(), AVMEDIA_TYPE_VIDEO, &impl->stream);
    if (!impl->codec) return false;
    const AVCodecContext* c = impl->codec.get();
    if (c->width < 1 || c->height < 1 || c->width > kMaxSide || c->height > kMaxSide) return false;
    AVStream* st = impl->fmt->streams[impl->stream];
    impl->timeBase = st->time_base;
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        // Frame length is 1000 * den / num, rounded: 30000/1001 frames a second gives 33 ms. A
        // result outside 1 to 10000 keeps the default of 40.
        int64_t ms = av_rescale(1000, rate.den, rate.num);
        if (ms >= 1 && ms <= 10000) impl->frameMs = ms;
    }
    impl_ = std::move(impl);
    return true;
}

void Decoder::Close() { impl_.reset(); }
bool Decoder::IsOpen() const { return impl_ != nullptr; }
int Decoder::Width() const { return impl_ ? impl_->codec->width : 0; }
int Decoder::Height() const { return impl_ ? impl_->codec->height : 0; }
int64_t Decoder::FrameMs() const { return impl_ ? impl_->frameMs : 40; }

bool Decoder::NextFrame(VideoFrame* out) {
    if (!impl_) return false;
    Impl& d = *impl_;
    if (!ReceiveFrame(d.fmt.get(), d.codec.get(), d.stream, d.pkt.get(), d.frame.get(), &d.flushed))
        return false;
    AVFrame* f = d.frame.get();
    // The picture size is the stream's; a frame of another size is scaled to it.
    int w = d.codec->width;
    int h = d.codec->height;
    if (f->width < 1 || f->height < 1 || f->width > kMaxSide || f->height > kMaxSide) return false;
    // release() gives up the old context because sws_getCachedContext either returns it again,
    // when nothing changed, or frees it and makes another. Keeping ownership here would free it
    // twice.
    d.sws.reset(sws_getCachedContext(d.sws.release(), f->width, f->height,
                                     static_cast<AVPixelFormat>(f->format), w, h, AV_PIX_FMT_BGRA, SWS_POINT,
                                     nullptr, nullptr, nullptr));
    if (!d.sws) return false;
    out->width = w;
    out->height = h;
    out->pixels.assign(static_cast<size_t>(w) * h, 0);
    uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(out->pixels.data()), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(d.sws.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
    // Forces the alpha byte to opaque whatever the source format held there.
    for (uint32_t& p : out->pixels) p |= 0xFF000000u;
    int64_t ts = f->best_effort_timestamp;
    // Converts from stream units to milliseconds: with a time base of 1/90000, a timestamp of
    // 180000 becomes 2000.
    out->startMs = ts == AV_NOPTS_VALUE ? d.nextMs : av_rescale_q(ts, d.timeBase, AVRational{1, 1000});
    if (out->startMs < 0) out->startMs = 0;
    // A following frame without a timestamp continues from here, so 2000 with 33 ms frames gives
    // 2033.
    d.nextMs = out->startMs + d.frameMs;
    av_frame_unref(f);
    return true;
}

std::vector<int16_t> DecodeAudioTrack(const std::string& hostPath, size_t maxFrames) {
    std::vector<int16_t> out;
    FormatPtr fmt = OpenInput(hostPath);
    if (!fmt) return out;
    int stream = -1;
    CodecPtr codec = OpenStream(fmt.get(), AVMEDIA_TYPE_AUDIO, &stream);
    if (!codec || codec->sample_rate < 1 || codec->sample_rate > kMaxAudioRate) return out;
    // The output layout has two channels, so the buffer arithmetic below relies on kDeviceChannels
    // being 2.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, audio::kDeviceRate, &codec->ch_layout,
                            codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0)
        return out;
    std::unique_ptr<SwrContext, SwrFree> swr(raw);
    if (codec->ch_layout.nb_channels == 1) {  // mono sounds at full level on both sides
        const double matrix[2] = {1.0, 1.0};
        // The matrix has one row per output channel and must be set before swr_init to replace the
        // default mix.
        swr_set_matrix(swr.get(), matrix, 1);
    }
    if (swr_init(swr.get()) < 0) return out;
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!pkt || !frame) return out;
    bool flushed = false;
    size_t have = 0;
    // Appends converted samples to out. The vector grows by the resampler's upper bound and is
    // then cut to what arrived: with have at 1000, room 1100 and got 1050, it ends at 2050 frames.
    // The write pointer is computed after the resize, which may move the data.
    auto convert = [&](const uint8_t** in, int inSamples) {
        int room = swr_get_out_samples(swr.get(), inSamples);
        if (room <= 0) return 0;
        out.resize((have + room) * audio::kDeviceChannels);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + have * audio::kDeviceChannels);
        int got = swr_convert(swr.get(), &dst, room, in, inSamples);
        if (got > 0) have += static_cast<size_t>(got);
        out.resize(have * audio::kDeviceChannels);
        return got;
    };
    while (have < maxFrames &&
           ReceiveFrame(fmt.get(), codec.get(), stream, pkt.get(), frame.get(), &flushed)) {
        if (convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples) < 0) break;
        av_frame_unref(frame.get());
    }
    // Null input drains the samples held in the resampler's delay, until it returns none or the
    // limit is reached.
    while (have < maxFrames && convert(nullptr, 0) > 0) {
    }
    // The last conversion can run past the limit, since the loops test it only between calls.
    if (have > maxFrames) out.resize(maxFrames * audio::kDeviceChannels);
    return out;
}

}  // namespace w32::video
