// The opening logo video: "Brakmoor" over a hex field, as an MJPEG AVI written with libavformat.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"

namespace assetgen {

namespace {

// Sixty frames at 15 a second make a video of 4 seconds.
constexpr int kWidth = 640, kHeight = 480, kFps = 15, kFrames = 60;

// The curve is level at both ends, so fades start and stop without a jerk; 0.5 maps to 0.5. The
// clamp lets DrawFrame pass values outside 0 to 1, such as (t - 0.85) / 0.15 early in the video,
// which then give exactly 0 or 1.
double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Draws frame k of the logo.
void DrawFrame(Canvas& canvas, int k) {
    cairo_t* cr = canvas.Cr();
    // Dividing by kFrames - 1 makes the last frame, 59, land on exactly 1, where fadeOut reaches
    // 0.
    const double t = static_cast<double>(k) / (kFrames - 1);
    const double fadeIn = Smooth(t / 0.3), fadeOut = 1 - Smooth((t - 0.85) / 0.15);
    FillRect(cr, 0, 0, kWidth, kHeight, {8, 10, 16});
    // A slowly turning field of hexes.
    cairo_save(cr);
    cairo_translate(cr, kWidth / 2.0, kHeight / 2.0);
    cairo_rotate(cr, 0.05 + 0.08 * t);
    const double r = 34;
    for (int row = -10; row <= 10; ++row)
        for (int col = -12; col <= 12; ++col) {
            // Odd rows shift right by half a hex; row & 1 is also 1 for negative odd rows such as
            // -9. The rows reach 510 and the columns about 706 from the centre, beyond the 400 to
            // a corner of the picture, so the turn uncovers no gap.
            double cx = col * r * std::sqrt(3.0) + (row & 1) * r * std::sqrt(3.0) / 2, cy = row * r * 1.5;
            double d = std::hypot(cx, cy) / 420;
            double glow = std::max(0.0, 1 - d) * fadeIn * fadeOut;
            HexPath(cr, cx, cy, r - 3);
            SetColour(cr, Mix(Rgb{20, 26, 40}, Rgb{60, 90, 140}, glow * 0.6), 1);
            cairo_fill_preserve(cr);
            SetColour(cr, Rgb{90, 130, 200}, 0.25 * glow);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    cairo_restore(cr);
    // The name, rising and sharpening into place.
    const double appear = Smooth((t - 0.15) / 0.35) * fadeOut;
    // The name and its rule are drawn into a group and faded as one picture; fading them singly
    // would let the outline show through the letters.
    cairo_push_group(cr);
    TextStyle st;
    st.px = 84;
    st.bold = true;
    st.proportional = true;
    st.colour = {236, 240, 250};
    DrawTextOutlined(cr, u8"Brakmoor", 0, 150 + 20 * (1 - appear), kWidth, 140, st, {40, 70, 130});
    // The rule grows rightwards from x = 170; at its full 300 pixels it ends at 470 and is centred
    // in the 640.
    FillRect(cr, 170, 300, 300 * appear, 3, {200, 160, 60});
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, appear);
}

// Owns everything GenVideo allocates, so an exception from any step still releases it. Members not
// yet set are null, which the libav free functions accept.
struct AvCleanup {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    std::filesystem::path temp;  // removed unless the video was finished
    ~AvCleanup() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (fmt) {
            // The format context does not close its file itself, so this comes before freeing it,
            // and before the temporary file is removed.
            if (fmt->pb) avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
        // With an error code, a failed removal cannot throw out of the destructor.
        std::error_code ec;
        if (!temp.empty()) std::filesystem::remove(temp, ec);
    }
};

void Check(int ret, const char* what) {
    if (ret < 0) throw std::runtime_error(std::string("video: ") + what + " failed");
}

// Sends one frame, or null to flush the encoder, then writes the packets it has ready. A frame
// need not yield exactly one packet, hence the loop.
void Drain(AvCleanup& av, AVStream* stream, AVFrame* frame) {
    Check(avcodec_send_frame(av.codec, frame), "send frame");
    while (avcodec_receive_packet(av.codec, av.packet) == 0) {
        // Encoder times count in 1/15 s, but avformat_write_header may have given the stream
        // another time base.
        av_packet_rescale_ts(av.packet, av.codec->time_base, stream->time_base);
        av.packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, ready for the next
        // receive.
        Check(av_interleaved_write_frame(av.fmt, av.packet), "write frame");
    }
}

}  // namespace

void GenVideo(const Context&, Output& out) {
    av_log_set_level(AV_LOG_ERROR);
    // Muxed into a temporary file and renamed once the trailer is written.
    const std::filesystem::path path = out.Prepare("openlogo.avi");
    std::filesystem::path temp = path;
    temp += ".tmp";
    AvCleanup av;
    av.temp = temp;
    // The format is named outright because the ".tmp" ending would not lead libavformat to AVI.
    Check(avformat_alloc_output_context2(&av.fmt, nullptr, "avi", temp.c_str()), "output context");
    av.fmt->flags |= AVFMT_FLAG_BITEXACT;  // no encoder version or date in the file
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec) throw std::runtime_error("video: no MJPEG encoder");
    AVStream* stream = avformat_new_stream(av.fmt, nullptr);
    av.codec = avcodec_alloc_context3(codec);
    av.codec->width = kWidth;
    av.codec->height = kHeight;
    // One tick is one frame, so the frame number k serves directly as pts.
    av.codec->time_base = {1, kFps};
    av.codec->framerate = {kFps, 1};
    av.codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
    av.codec->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    av.codec->global_quality = FF_QP2LAMBDA * 3;
    av.codec->thread_count = 1;
    // This flag must be set before avcodec_open2, which acts on it.
    if (av.fmt->oformat->flags & AVFMT_GLOBALHEADER) av.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(av.codec, codec, nullptr), "open encoder");
    // Copied only after opening, since the encoder may fill in parameters and extra data then.
    Check(avcodec_parameters_from_context(stream->codecpar, av.codec), "stream parameters");
    stream->time_base = av.codec->time_base;
    Check(avio_open(&av.fmt->pb, temp.c_str(), AVIO_FLAG_WRITE), "open file");
    Check(avformat_write_header(av.fmt, nullptr), "write header");

    av.frame = av_frame_alloc();
    av.frame->format = av.codec->pix_fmt;
    av.frame->width = kWidth;
    av.frame->height = kHeight;
    Check(av_frame_get_buffer(av.frame, 0), "frame buffer");
    av.packet = av_packet_alloc();
    av.sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUVJ420P,
                            SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!av.sws) throw std::runtime_error("video: no scaler");
    std::vector<uint8_t> bgra(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int k = 0; k < kFrames; ++k) {
        Canvas canvas(kWidth, kHeight);
        DrawFrame(canvas, k);
        Image img = canvas.ToOpaque({8, 10, 16});
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Rgb c = img.Get(x, y);
                uint8_t* p = &bgra[(static_cast<size_t>(y) * kWidth + x) * 4];
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
                p[3] = 255;
            }
        const uint8_t* src[1] = {bgra.data()};
        const int srcStride[1] = {kWidth * 4};
        // The encoder may still hold a reference to the last frame's buffer; this gives the frame
        // a fresh one instead of overwriting it.
        Check(av_frame_make_writable(av.frame), "frame writable");
        sws_scale(av.sws, src, srcStride, 0, kHeight, av.frame->data, av.frame->linesize);
        av.frame->pts = k;
        Drain(av, stream, av.frame);
    }
    Drain(av, stream, nullptr);
    Check(av_write_trailer(av.fmt), "write trailer");
    // Closing here reports late write errors before the rename, and nulls pb so the destructor
    // does not close it again.
    Check(avio_closep(&av.fmt->pb), "close file");
    std::filesystem::rename(temp, path);
    // Reached only after a successful rename; if that throws, temp is still set and the destructor
    // removes the file.
    av.temp.clear();
}

}  // namespace assetgen
