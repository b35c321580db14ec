// The screen: W×H pixels of 24-bit colour, and beside them a text layer that
// remembers which character each glyph of the fixed 8×16 system font drew,
// so that a presenter can show characters where the pixels only hold the
// background. A cell is one 8×16 area, and text stands on whole cells: a
// character belongs to the cell nearest to where it was drawn and shows
// when the text's clip held the middle of that cell, so every presenter
// shows the same characters. The terminal shows each in its cell; the
// pictures draw it where it was drawn, within its clip. Other parts of a
// glyph (the second colour of a text drawn in two parts) only lend their
// colours.
#ifndef QUARN_HOST_SCREEN_FRAMEBUFFER_H
#define QUARN_HOST_SCREEN_FRAMEBUFFER_H

#include <cstdint>
#include <string>
#include <vector>

namespace host {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// 0x00BBGGRR, as COLORREF.
using Colour = uint32_t;

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool Empty() const { return right <= left || bottom <= top; }
    int Area() const { return Empty() ? 0 : (right - left) * (bottom - top); }
};
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

// One character drawn into the text layer.
struct Glyph {
    char character = ' ';
    Colour foreground = 0;
    Colour background = 0;
    int x = 0, y = 0;   // top-left of the cell the glyph stands on
    // Where the glyph was drawn, from its cell (-4..3, -8..7): its box is
    // the 8×16 area at x + offsetX, y + offsetY.
    int offsetX = 0, offsetY = 0;
    PixelRect visible;  // the part of the box that was drawn
    bool shows = true;  // the clip held the middle of the cell: the character shows
};

class Framebuffer {
public:
    Framebuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int columns() const { return (width_ + kCellWidth - 1) / kCellWidth; }
    int rows() const { return (height_ + kCellHeight - 1) / kCellHeight; }

    // A new size clears the screen to black.
    void Resize(int width, int height);

    // Paints a rectangle (clipped to the screen) and forgets the glyphs
    // whose drawn part it covers in the middle.
    void Fill(const PixelRect& rect, Colour colour);
    // Records a glyph of the cell at x, y (a cell's corner) whose box, moved
    // by the offset, was drawn in its part `visible` (already clipped); the
    // background of that part is painted first. Transparent glyphs keep the
    // pixels and take their background from the pixel under the centre.
    // `shows`: the character shows in its cell (see above).
    void DrawGlyph(char character, int x, int y, const PixelRect& visible, Colour foreground,
                   Colour background, bool opaque, bool shows = true, int offsetX = 0, int offsetY = 0);

    Colour Pixel(int x, int y) const;
    // The glyph that shows in a cell (the last one drawn that shows), or null.
    const Glyph* GlyphAt(int column, int row) const;
    // The colour the character of `glyph` is drawn in at a pixel of its
    // (moved) box: that of a part of the same glyph drawn there, else its own.
    Colour ForegroundAt(const Glyph& glyph, int x, int y) const;
    // Whether a part of `glyph` was drawn at a pixel of its (moved) box.
    bool PartDrawnAt(const Glyph& glyph, int x, int y) const;
    // Every glyph of a cell (usually none or one).
    const std::vector<Glyph>& GlyphsIn(int column, int row) const;
    // The characters that show, whose cells are centred in a pixel rectangle:
    // one line for each row, from the top, left to right, joined by '\n'.
    std::string TextIn(const PixelRect& rect) const;

    // The focus mark a control drew last (the dotted rectangle around a
    // focused button's label or list line), in screen pixels, until paint
    // covers its middle; empty when none shows. A terminal, whose cells
    // cannot show a dotted line, shows the cells inside it in reverse.
    void MarkFocus(const PixelRect& rect);
    const PixelRect& focusMark() const { return focusMark_; }

    // Counts every change, so a presenter can tell when to redraw.
    uint64_t generation() const { return generation_; }
    const std::vector<Colour>& pixels() const { return pixels_; }

private:
    const Glyph* PartAt(const Glyph& glyph, int x, int y) const;
    void ForgetGlyphs(const PixelRect& rect);
    std::vector<Glyph>& Cell(int column, int row);

    int width_;
    int height_;
    std::vector<Colour> pixels_;
    std::vector<std::vector<Glyph>> cells_;
    PixelRect focusMark_;
    uint64_t generation_ = 0;
};

// The session's screen (640×480 until a presenter sets its size).
Framebuffer& TheFramebuffer();
void ResetFramebuffer();

}  // namespace host

#endif
