#include "host/screen/framebuffer.h"

#include <algorithm>
#include <map>

namespace host {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (r.Empty()) return PixelRect{};
    return r;
}

Framebuffer::Framebuffer(int width, int height) : width_(0), height_(0) { Resize(width, height); }

void Framebuffer::Resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    cells_.assign(static_cast<size_t>(columns()) * rows(), {});
    focusMark_ = PixelRect{};
    generation_++;
}

std::vector<Glyph>& Framebuffer::Cell(int column, int row) {
    return cells_[static_cast<size_t>(row) * columns() + column];
}

const std::vector<Glyph>& Framebuffer::GlyphsIn(int column, int row) const {
    static const std::vector<Glyph> none;
    if (column < 0 || row < 0 || column >= columns() || row >= rows()) return none;
    return cells_[static_cast<size_t>(row) * columns() + column];
}

void Framebuffer::ForgetGlyphs(const PixelRect& rect) {
    // A glyph's box is one cell in size and stands within half a cell of the
    // glyph's own cell, so only the cells next to the rectangle count.
    int firstColumn = std::max((rect.left - kCellWidth) / kCellWidth, 0);
    int lastColumn = std::min((rect.right + kCellWidth) / kCellWidth, columns() - 1);
    int firstRow = std::max((rect.top - kCellHeight) / kCellHeight, 0);
    int lastRow = std::min((rect.bottom + kCellHeight) / kCellHeight, rows() - 1);
    for (int row = firstRow; row <= lastRow; row++) {
        for (int column = firstColumn; column <= lastColumn; column++) {
            auto& glyphs = Cell(column, row);
            // Paint over the middle of a glyph's drawn part hides it, and so
            // does paint over the middle of the cell of one that shows (its
            // left middle column: the one that always lies in the glyph's
            // box, and in no box of its text's next character); a line along
            // its edge (a frame, a focus mark) does not.
            auto covered = [&](int x, int y) {
                return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            };
            std::erase_if(glyphs, [&](const Glyph& glyph) {
                if (glyph.shows && covered(glyph.x + kCellWidth / 2 - 1, glyph.y + kCellHeight / 2 - 1)) return true;
                return covered((glyph.visible.left + glyph.visible.right) / 2,
                               (glyph.visible.top + glyph.visible.bottom) / 2);
            });
        }
    }
}

void Framebuffer::Fill(const PixelRect& rect, Colour colour) {
    PixelRect clipped = Intersect(rect, PixelRect{0, 0, width_, height_});
    if (clipped.Empty()) return;
    for (int y = clipped.top; y < clipped.bottom; y++) {
        std::fill_n(pixels_.begin() + static_cast<long>(y) * width_ + clipped.left,
                    clipped.right - clipped.left, colour);
    }
    ForgetGlyphs(clipped);
    const int middleX = (focusMark_.left + focusMark_.right) / 2, middleY = (focusMark_.top + focusMark_.bottom) / 2;
    if (!focusMark_.Empty() && middleX >= clipped.left && middleX < clipped.right && middleY >= clipped.top &&
        middleY < clipped.bottom)
        focusMark_ = PixelRect{};
    generation_++;
}

void Framebuffer::MarkFocus(const PixelRect& rect) {
    focusMark_ = Intersect(rect, PixelRect{0, 0, width_, height_});
    generation_++;
}

void Framebuffer::DrawGlyph(char character, int x, int y, const PixelRect& visible, Colour foreground,
                            Colour background, bool opaque, bool shows, int offsetX, int offsetY) {
    int left = x + offsetX, top = y + offsetY;
    PixelRect part = Intersect(Intersect(visible, PixelRect{left, top, left + kCellWidth, top + kCellHeight}),
                               PixelRect{0, 0, width_, height_});
    if (part.Empty()) return;
    if (opaque) {
        Fill(part, background);
    } else {
        background = Pixel((part.left + part.right) / 2, (part.top + part.bottom) / 2);
        ForgetGlyphs(part);
    }
    // Every part is kept in the glyph's own cell; a cell off the screen
    // holds no character, though its box may reach onto the screen.
    if (x >= 0 && y >= 0 && x / kCellWidth < columns() && y / kCellHeight < rows())
        Cell(x / kCellWidth, y / kCellHeight)
            .push_back(Glyph{character, foreground, background, x, y, offsetX, offsetY, part, shows});
    generation_++;
}

Colour Framebuffer::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

const Glyph* Framebuffer::GlyphAt(int column, int row) const {
    const Glyph* shown = nullptr;
    for (const Glyph& glyph : GlyphsIn(column, row)) {
        if (glyph.shows) shown = &glyph;
    }
    return shown;
}

const Glyph* Framebuffer::PartAt(const Glyph& glyph, int x, int y) const {
    for (const Glyph& part : GlyphsIn(glyph.x / kCellWidth, glyph.y / kCellHeight)) {
        if (part.character == glyph.character && part.x == glyph.x && part.y == glyph.y &&
            part.offsetX == glyph.offsetX && part.offsetY == glyph.offsetY && x >= part.visible.left &&
            x < part.visible.right && y >= part.visible.top && y < part.visible.bottom)
            return &part;
    }
    return nullptr;
}

Colour Framebuffer::ForegroundAt(const Glyph& glyph, int x, int y) const {
    const Glyph* part = PartAt(glyph, x, y);
    return part != nullptr ? part->foreground : glyph.foreground;
}

bool Framebuffer::PartDrawnAt(const Glyph& glyph, int x, int y) const { return PartAt(glyph, x, y) != nullptr; }

std::string Framebuffer::TextIn(const PixelRect& rect) const {
    // Glyphs are gathered by the box they were drawn in, so that the two
    // halves of one glyph cut by a clip count once; one line per glyph top.
    std::map<int, std::map<int, char>> lines;  // y -> x -> character
    for (const auto& glyphs : cells_) {
        for (const Glyph& glyph : glyphs) {
            int cx = glyph.x + kCellWidth / 2, cy = glyph.y + kCellHeight / 2;
            if (glyph.shows && cx >= rect.left && cx < rect.right && cy >= rect.top && cy < rect.bottom)
                lines[glyph.y][glyph.x] = glyph.character;
        }
    }
    std::string text;
    for (const auto& [y, line] : lines) {
        if (!text.empty()) text += '\n';
        for (const auto& [x, character] : line) text += character;
    }
    return text;
}

Framebuffer& TheFramebuffer() {
    static Framebuffer framebuffer(640, 480);
    return framebuffer;
}

void ResetFramebuffer() { TheFramebuffer().Resize(640, 480); }

}  // namespace host
