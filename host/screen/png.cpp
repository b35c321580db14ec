// The PNG presenter: the framebuffer's pixels, with each character of the
// text layer drawn from a TrueType font in its cell.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "host/screen/ansi_text.h"
#include "host/screen/snapshot.h"

namespace host {

namespace {

// Coverage masks of 8×16 glyphs, rendered once per character.
class GlyphFont {
public:
    bool Load(const std::string& path, std::string* error) {
        if (FT_Init_FreeType(&library_) != 0) {
            *error = "FreeType cannot start";
            return false;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            *error = "cannot load the font " + path;
            return false;
        }
        FT_Set_Pixel_Sizes(face_, 0, 13);
        return true;
    }
    ~GlyphFont() { Unload(); }
    void Unload() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
        face_ = nullptr;
        library_ = nullptr;
    }

    // 8×16 coverage values 0..255 for an ANSI character.
    const std::vector<uint8_t>& Mask(unsigned char character) {
        auto found = masks_.find(character);
        if (found != masks_.end()) return found->second;
        std::vector<uint8_t> mask(kCellWidth * kCellHeight, 0);
        unsigned codepoint = AnsiToUnicode(character);
        if (face_ != nullptr && FT_Load_Char(face_, codepoint, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot slot = face_->glyph;
            int ascender = static_cast<int>(face_->size->metrics.ascender >> 6);
            int baseline = (kCellHeight - static_cast<int>(face_->size->metrics.height >> 6)) / 2 + ascender;
            int left = (kCellWidth - static_cast<int>(slot->advance.x >> 6)) / 2 + slot->bitmap_left;
            int top = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < slot->bitmap.rows; row++) {
                for (unsigned col = 0; col < slot->bitmap.width; col++) {
                    int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
                    if (x < 0 || y < 0 || x >= kCellWidth || y >= kCellHeight) continue;
                    mask[static_cast<size_t>(y * kCellWidth + x)] =
                        slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col];
                }
            }
        }
        return masks_.emplace(character, std::move(mask)).first->second;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::map<unsigned char, std::vector<uint8_t>> masks_;
};

uint8_t Blend(uint8_t under, uint8_t over, uint8_t coverage) {
    return static_cast<uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

// libpng reports failures by a long jump back here.
bool Encode(std::FILE* const file, const uint8_t* const rgb, const int width, const int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

const char* DefaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"; }

bool WritePng(const Framebuffer& framebuffer, const std::string& path, const std::string& fontPath,
              std::string* warning, std::string* error) {
    int width = framebuffer.width(), height = framebuffer.height();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            Colour c = framebuffer.Pixel(x, y);
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(c & 0xFF);
            p[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
            p[2] = static_cast<uint8_t>((c >> 16) & 0xFF);
        }
    }
    // The font is loaded once and its glyphs kept: a run takes many pictures.
    static std::unique_ptr<GlyphFont> loaded;
    static std::string loadedPath, loadError;
    if (loadedPath != fontPath || !loaded) {
        loadedPath = fontPath;
        loaded = std::make_unique<GlyphFont>();
        loadError.clear();
        if (!loaded->Load(fontPath, &loadError)) loaded->Unload();
    }
    GlyphFont& font = *loaded;
    std::string fontError = loadError;
    if (!fontError.empty()) {
        if (warning != nullptr) *warning = fontError + "; the picture has no characters";
    } else {
        for (int row = 0; row < framebuffer.rows(); row++) {
            for (int column = 0; column < framebuffer.columns(); column++) {
                // The character that shows is drawn whole, as the terminal
                // shows it: each pixel in the colours of the part drawn
                // there, the rest of the cell in the character's own.
                const Glyph* glyph = framebuffer.GlyphAt(column, row);
                if (glyph == nullptr) continue;
                const std::vector<uint8_t>& mask = font.Mask(static_cast<unsigned char>(glyph->character));
                for (int y = glyph->y; y < glyph->y + kCellHeight; y++) {
                    for (int x = glyph->x; x < glyph->x + kCellWidth; x++) {
                        if (x < 0 || y < 0 || x >= width || y >= height) continue;
                        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                        if (!framebuffer.PartDrawnAt(*glyph, x, y)) {
                            p[0] = static_cast<uint8_t>(glyph->background & 0xFF);
                            p[1] = static_cast<uint8_t>((glyph->background >> 8) & 0xFF);
                            p[2] = static_cast<uint8_t>((glyph->background >> 16) & 0xFF);
                        }
                        uint8_t coverage = mask[static_cast<size_t>((y - glyph->y) * kCellWidth + (x - glyph->x))];
                        if (coverage == 0) continue;
                        Colour ink = framebuffer.ForegroundAt(*glyph, x, y);
                        p[0] = Blend(p[0], static_cast<uint8_t>(ink & 0xFF), coverage);
                        p[1] = Blend(p[1], static_cast<uint8_t>((ink >> 8) & 0xFF), coverage);
                        p[2] = Blend(p[2], static_cast<uint8_t>((ink >> 16) & 0xFF), coverage);
                    }
                }
            }
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write " + path;
        return false;
    }
    bool encoded = Encode(file, rgb.data(), width, height);
    bool closed = std::fclose(file) == 0;
    if (!encoded || !closed) *error = "cannot write " + path;
    return encoded && closed;
}

}  // namespace host
