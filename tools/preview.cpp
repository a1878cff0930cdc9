// assetgen_preview OUT.png SCALE FILE.bmp[:x,y,w,h] ...: stacks (parts of) generated pictures,
// scaled up, into one PNG for looking at the art. Key pixels show as a checkerboard.
#include <cairo.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"

// Works in two passes: the first decodes and crops each picture and adds up the canvas size, the
// second paints the parts from top to bottom into a cairo image that is saved as PNG. Both passes
// must use the same scale and the same 4-pixel gap, or the parts would not fit the canvas.
int main(int argc, char** argv) {
    if (argc < 4) return 2;
    int scale = std::atoi(argv[2]);
    std::vector<assetgen::Image> parts;
    int width = 0, height = 0;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i], file = arg;
        int x = 0, y = 0, w = -1, h = -1;
        if (auto colon = arg.find(':'); colon != std::string::npos) {
            file = arg.substr(0, colon);
            // Numbers that are not given keep their defaults, so ":16,8" leaves w and h at -1 and
            // they become the picture's full size.
            std::sscanf(arg.c_str() + colon + 1, "%d,%d,%d,%d", &x, &y, &w, &h);
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        assetgen::Image img = assetgen::DecodeBmp24(bytes);
        if (w < 0) w = img.Width();
        if (h < 0) h = img.Height();
        assetgen::Image part(w, h);
        part.Blit(img, x, y, w, h, 0, 0);
        width = std::max(width, w * scale);
        height += h * scale + 4;
        parts.push_back(part);
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int top = 0;
    for (const auto& p : parts) {
        for (int y = 0; y < p.Height() * scale; ++y)
            for (int x = 0; x < p.Width() * scale; ++x) {
                // Integer division repeats pixels: at scale 3, x from 3 to 5 reads column 1.
                assetgen::Rgb c = p.Get(x / scale, y / scale);
                if (c == assetgen::kKey)
                    c = ((x / 4 + y / 4) % 2) ? assetgen::Rgb{255, 0, 255} : assetgen::Rgb{200, 0, 200};
                // The stride counts bytes, so the row is added before the cast and x after it.
                auto* px = reinterpret_cast<uint32_t*>(data + (top + y) * stride) + x;
                *px = c.r << 16 | c.g << 8 | c.b;
            }
        top += p.Height() * scale + 4;
    }
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, argv[1]);
    cairo_surface_destroy(s);
    return 0;
}
