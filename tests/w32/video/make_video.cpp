/*
 * Encodes a list of two-colour frames, and optionally one constant audio value, into an AVI file
 * through FFmpeg. Each encoder is allocated, configured and then opened, and the file header is
 * written only once the streams are ready. Pictures go through the encoder into the interleaving
 * muxer, followed by the audio, and each encoder is flushed before the trailer. After a failed
 * step the later ones are skipped, but an existing output context is still closed and freed.
 */
#include "tests/w32/video/make_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace videotest {
namespace {

// Owns the codec context but only borrows the stream, which the format context frees. Freeing a
// null context does nothing, so an unused audio encoder needs no special case.
struct Enc {
    AVCodecContext* ctx = nullptr;
    AVStream* st = nullptr;
    ~Enc() { avcodec_free_context(&ctx); }
};

// Sends one frame and writes whatever packets are ready. A null frame starts the flush, which
// brings out packets the encoder was still holding.
bool Drain(AVFormatContext* oc, Enc& e, AVFrame* frame) {
    if (avcodec_send_frame(e.ctx, frame) < 0) return false;
    AVPacket* pkt = av_packet_alloc();
    while (avcodec_receive_packet(e.ctx, pkt) == 0) {
        // Writing the header may change the stream's time base, so encoder ticks are converted to
        // the current one.
        av_packet_rescale_ts(pkt, e.ctx->time_base, e.st->time_base);
        pkt->stream_index = e.st->index;
        // The muxer takes over the packet's data and leaves it blank, so the next receive can
        // reuse it.
        if (av_interleaved_write_frame(oc, pkt) < 0) {
            av_packet_free(&pkt);
            return false;
        }
    }
    av_packet_free(&pkt);
    return true;
}

// The codec stays closed here, so that the caller can set size, format and rate before Start opens
// it.
bool OpenEncoder(AVFormatContext* oc, Enc& e, AVCodecID id) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return false;
    e.st = avformat_new_stream(oc, nullptr);
    e.ctx = avcodec_alloc_context3(codec);
    return e.st && e.ctx;
}

bool Start(AVFormatContext* oc, Enc& e) {
    // Must be set before opening, when the encoder decides where its headers go.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) e.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.ctx, e.ctx->codec, nullptr) < 0) return false;
    e.st->time_base = e.ctx->time_base;
    // Copied after opening, so that header data made by the encoder is included.
    return avcodec_parameters_from_context(e.st->codecpar, e.ctx) >= 0;
}

// Adding a half makes the cast round to nearest. Pure red gives a V of 255.5, which becomes 256
// and is clamped to 255 instead of wrapping.
uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

// Fills one picture of solid halves, in packed 0RGB or in full-range planar YUV 4:2:0.
void Fill(AVFrame* f, const TestVideo& tv, size_t i) {
    for (int y = 0; y < tv.height; ++y) {
        uint32_t c = y < tv.height / 2 ? tv.frames[i].first : tv.frames[i].second;
        if (f->format == AV_PIX_FMT_0RGB32) {
            // The line size is in bytes and may exceed the picture's width, so the row is found
            // before the cast.
            auto* row = reinterpret_cast<uint32_t*>(f->data[0] + y * f->linesize[0]);
            std::fill(row, row + tv.width, c);
            continue;
        }
        double r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        std::fill_n(f->data[0] + y * f->linesize[0], tv.width, Clamp8(0.299 * r + 0.587 * g + 0.114 * b));
        // Chroma has half the rows: luma row 6 fills chroma row 3, and odd rows add nothing.
        if (y % 2) continue;
        std::fill_n(f->data[1] + y / 2 * f->linesize[1], tv.width / 2,
                    Clamp8(128 - 0.168736 * r - 0.331264 * g + 0.5 * b));
        std::fill_n(f->data[2] + y / 2 * f->linesize[2], tv.width / 2,
                    Clamp8(128 + 0.5 * r - 0.418688 * g - 0.081312 * b));
    }
}

bool WriteFrames(AVFormatContext* oc, Enc& v, const TestVideo& tv) {
    AVFrame* f = av_frame_alloc();
    f->format = v.ctx->pix_fmt;
    f->width = tv.width;
    f->height = tv.height;
    bool ok = av_frame_get_buffer(f, 0) >= 0;
    for (size_t i = 0; ok && i < tv.frames.size(); ++i) {
        // The encoder may still refer to the last picture's buffer; this gives Fill one it can
        // overwrite.
        ok = av_frame_make_writable(f) >= 0;
        if (ok) Fill(f, tv, i);
        // One tick is one frame: at 10 fps, index 2 is shown at 200 ms.
        f->pts = static_cast<int64_t>(i);
        ok = ok && Drain(oc, v, f);
    }
    av_frame_free(&f);
    return ok && Drain(oc, v, nullptr);
}

bool WriteAudio(AVFormatContext* oc, Enc& a, const TestVideo& tv) {
    // At 22050 Hz, 100 ms gives 2205 samples, sent as 1024, 1024 and 157.
    int total = tv.audioRate * tv.audioMs / 1000;
    AVFrame* f = av_frame_alloc();
    bool ok = true;
    for (int at = 0; ok && at < total; at += 1024) {
        f->nb_samples = std::min(1024, total - at);
        f->format = AV_SAMPLE_FMT_S16;
        av_channel_layout_copy(&f->ch_layout, &a.ctx->ch_layout);
        ok = av_frame_get_buffer(f, 0) >= 0;
        auto* s = reinterpret_cast<int16_t*>(f->data[0]);
        for (int i = 0; ok && i < f->nb_samples; ++i) s[i] = tv.audioValue;
        f->pts = at;
        ok = ok && Drain(oc, a, f);
        // Also resets the frame's fields, which is why each pass sets them again.
        av_frame_unref(f);
    }
    av_frame_free(&f);
    return ok && Drain(oc, a, nullptr);
}

}  // namespace

bool WriteVideo(const std::string& path, const TestVideo& tv) {
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "avi", path.c_str()) < 0) return false;
    Enc v, a;
    bool ok = OpenEncoder(oc, v, tv.mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_FFV1);
    if (ok) {
        v.ctx->width = tv.width;
        v.ctx->height = tv.height;
        // Fill knows just these two layouts, so another format here needs a branch there.
        v.ctx->pix_fmt = tv.mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_0RGB32;
        if (tv.mjpeg) {
            v.ctx->flags |= AV_CODEC_FLAG_QSCALE;
            v.ctx->global_quality = FF_QP2LAMBDA * 2;
        }
        v.ctx->time_base = AVRational{1, tv.fps};
        v.ctx->framerate = AVRational{tv.fps, 1};
        ok = Start(oc, v);
    }
    if (ok && tv.audioMs > 0) {
        ok = OpenEncoder(oc, a, AV_CODEC_ID_PCM_S16LE);
        if (ok) {
            a.ctx->sample_fmt = AV_SAMPLE_FMT_S16;
            a.ctx->sample_rate = tv.audioRate;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            av_channel_layout_copy(&a.ctx->ch_layout, &mono);
            a.ctx->time_base = AVRational{1, tv.audioRate};
            ok = Start(oc, a);
        }
    }
    ok = ok && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(oc, nullptr) >= 0;
    ok = ok && WriteFrames(oc, v, tv);
    if (ok && tv.audioMs > 0) ok = WriteAudio(oc, a, tv);
    if (ok) ok = av_write_trailer(oc) >= 0;
    if (oc->pb) avio_closep(&oc->pb);
    // The encoders are destroyed after this, which works because their destructor does not touch
    // the stream.
    avformat_free_context(oc);
    return ok;
}

}  // namespace videotest
