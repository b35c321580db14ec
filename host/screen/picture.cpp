/*
 * Composes the picture a person sees: a copy of the framebuffer's pixels with the text layer's
 * characters blended over it. DrawPicture keeps one GlyphFont between calls, which renders a
 * character with FreeType the first time it is needed and then reuses its coverage mask. Each mask
 * value decides how much of the glyph's foreground replaces the pixel below.
 */
#include "host/screen/picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <memory>

#include "host/screen/ansi_text.h"

namespace host {

namespace {

// Coverage masks of 8×16 glyphs, rendered once per character.
class GlyphFont {
public:
    // On failure the library may stay open with no face. The caller then calls Unload.
    bool Load(const std::string& path, std::string* error) {
        if (FT_Init_FreeType(&library_) != 0) {
            *error = "FreeType cannot start";
            return false;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            *error = "cannot load the font " + path;
            return false;
        }
        // Width 0 means the same as the height: 13 pixels, within a cell 16 high.
        FT_Set_Pixel_Sizes(face_, 0, 13);
        return true;
    }
    ~GlyphFont() { Unload(); }
    // The face goes before the library that owns it. Clearing both pointers lets the destructor
    // run after an earlier Unload.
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
            // FreeType's metrics are in 1/64 pixel, hence the shifts by 6. With a height of 15 and
            // an ascender of 12 the baseline is (16 - 15) / 2 + 12 = 12, and a bitmap_top of 9
            // puts the glyph's first row at 3.
            int baseline = (kCellHeight - static_cast<int>(face_->size->metrics.height >> 6)) / 2 + ascender;
            int left = (kCellWidth - static_cast<int>(slot->advance.x >> 6)) / 2 + slot->bitmap_left;
            int top = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < slot->bitmap.rows; row++) {
                for (unsigned col = 0; col < slot->bitmap.width; col++) {
                    int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
                    // Parts of a glyph that reach beyond the cell are cut off. Without this they
                    // would write outside the mask or into a neighbouring row.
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

// Adding 127 rounds to the nearest value: 100 under 200 at coverage 64 gives (19100 + 12800 + 127)
// / 255 = 125.
uint32_t Blend(uint32_t under, uint32_t over, uint32_t coverage) {
    return (under * (255 - coverage) + over * coverage + 127) / 255;
}

// A colour over another, as much as the glyph covers the pixel.
Colour BlendColour(Colour under, Colour over, uint8_t coverage) {
    Colour out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= Blend((under >> shift) & 0xFF, (over >> shift) & 0xFF, coverage) << shift;
    return out;
}

}  // namespace

bool DrawPicture(const Framebuffer& framebuffer, const std::string& fontPath, std::vector<Colour>* picture,
                 std::string* fontError) {
    const int width = framebuffer.width(), height = framebuffer.height();
    *picture = framebuffer.pixels();
    // The font is loaded once and its glyphs kept: a run draws many pictures.
    static std::unique_ptr<GlyphFont> loaded;
    static std::string loadedPath, loadError;
    // A failed load is remembered like a good one: later calls with the same path report the
    // stored error without trying the file again.
    if (loadedPath != fontPath || !loaded) {
        loadedPath = fontPath;
        loaded = std::make_unique<GlyphFont>();
        loadError.clear();
        if (!loaded->Load(fontPath, &loadError)) loaded->Unload();
    }
    if (!loadError.empty()) {
        if (fontError != nullptr) *fontError = loadError;
        // The picture already holds the framebuffer's pixels here, so it can be shown without
        // text.
        return false;
    }
    GlyphFont& font = *loaded;
    for (int row = 0; row < framebuffer.rows(); row++) {
        for (int column = 0; column < framebuffer.columns(); column++) {
            // The character that shows is drawn where it was drawn, in the
            // colours of the part drawn at each pixel; where no part was
            // drawn its clip kept it out.
            const Glyph* glyph = framebuffer.GlyphAt(column, row);
            if (glyph == nullptr) continue;
            const std::vector<uint8_t>& mask = font.Mask(static_cast<unsigned char>(glyph->character));
            int left = glyph->x + glyph->offsetX, top = glyph->y + glyph->offsetY;
            // Clamped to the picture, while the mask is still indexed from the glyph's own corner:
            // with left at -3, drawing starts at x = 0 with mask column 3.
            for (int y = std::max(top, 0); y < std::min(top + kCellHeight, height); y++) {
                for (int x = std::max(left, 0); x < std::min(left + kCellWidth, width); x++) {
                    uint8_t coverage = mask[static_cast<size_t>((y - top) * kCellWidth + (x - left))];
                    if (coverage == 0 || !framebuffer.PartDrawnAt(*glyph, x, y)) continue;
                    Colour& pixel = (*picture)[static_cast<size_t>(y) * width + x];
                    pixel = BlendColour(pixel, framebuffer.ForegroundAt(*glyph, x, y), coverage);
                }
            }
        }
    }
    return true;
}

}  // namespace host
