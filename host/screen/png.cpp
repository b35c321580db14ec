// The PNG presenter: the picture of the framebuffer (host/screen/picture.h)
// as a PNG file.
#include <png.h>

#include <cstdio>
#include <vector>

#include "host/screen/picture.h"
#include "host/screen/snapshot.h"

namespace host {

namespace {

// libpng reports failures by a long jump back here.
bool Encode(std::FILE* const file, const uint8_t* const rgb, const int width, const int height) {
    // With null handlers libpng uses its own: a warning goes to standard error, and an error also
    // jumps to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // The setjmp runs only when info exists. A failure in a later png_ call lands here as a
    // nonzero return; png and info are not changed after the setjmp, so both still hold what has
    // to be freed.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast comes first so that the offset is worked out in size_t, not int: at width 640, row
    // 2 starts at byte 3840.
    for (int y = 0; y < height; y++) png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

const char* DefaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"; }

// A font that fails costs only the characters and a warning, which may be null; error must not be,
// as failures write through it.
bool WritePng(const Framebuffer& framebuffer, const std::string& path, const std::string& fontPath,
              std::string* warning, std::string* error) {
    int width = framebuffer.width(), height = framebuffer.height();
    std::vector<Colour> picture;
    std::string fontError;
    if (!DrawPicture(framebuffer, fontPath, &picture, &fontError) && warning != nullptr)
        *warning = fontError + "; the picture has no characters";
    std::vector<uint8_t> rgb(picture.size() * 3);
    for (size_t i = 0; i < picture.size(); i++) {
        // Red is the low byte of a Colour: 0x00FF0000 becomes 0, 0, 255, pure blue.
        rgb[i * 3] = static_cast<uint8_t>(picture[i] & 0xFF);
        rgb[i * 3 + 1] = static_cast<uint8_t>((picture[i] >> 8) & 0xFF);
        rgb[i * 3 + 2] = static_cast<uint8_t>((picture[i] >> 16) & 0xFF);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write " + path;
        return false;
    }
    bool encoded = Encode(file, rgb.data(), width, height);
    // Closing writes out what stdio still buffers, so a full disk may show only here; it comes
    // before the test so that the file is closed after a failed encoding too.
    bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) *error = "cannot write " + path;
    return encoded && closed;
}

}  // namespace host
