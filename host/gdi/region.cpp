/*
 * Keeps a region as a list of rectangles that share no pixel, with right and bottom edges
 * exclusive. Adding and subtracting both rest on Difference, which cuts one rectangle around
 * another; intersecting only shrinks rectangles, so it cannot make them overlap.
 */
#include "host/gdi/region.h"

#include <algorithm>

namespace host {

namespace {

// The parts of `a` outside `b`: up to four rectangles.
void Difference(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>* out) {
    PixelRect inner = Intersect(a, b);
    if (inner.Empty()) {
        out->push_back(a);
        return;
    }
    // The bands above and below take the full width and the side pieces only the height of
    // `inner`, so no two pieces overlap. Taking 3,3,6,6 out of 0,0,10,10 leaves areas of 30, 40, 9
    // and 12, which is 100 less 9.
    if (a.top < inner.top) out->push_back({a.left, a.top, a.right, inner.top});
    if (inner.bottom < a.bottom) out->push_back({a.left, inner.bottom, a.right, a.bottom});
    if (a.left < inner.left) out->push_back({a.left, inner.top, inner.left, inner.bottom});
    if (inner.right < a.right) out->push_back({inner.right, inner.top, a.right, inner.bottom});
}

}  // namespace

PixelRect Region::Bounds() const {
    if (rects_.empty()) return PixelRect{};
    PixelRect bounds = rects_[0];
    for (const PixelRect& r : rects_) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

bool Region::Contains(int x, int y) const {
    for (const PixelRect& r : rects_) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

void Region::Add(const PixelRect& rect) {
    if (rect.Empty()) return;
    // Only what lies outside the existing rectangles is kept: each one in turn cuts the remaining
    // pieces further. Storing `rect` whole would break the rule against overlap.
    std::vector<PixelRect> pieces{rect};
    for (const PixelRect& existing : rects_) {
        std::vector<PixelRect> next;
        for (const PixelRect& piece : pieces) Difference(piece, existing, &next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
    for (const PixelRect& r : other.rects_) Add(r);
}

void Region::Subtract(const PixelRect& rect) {
    if (rect.Empty()) return;
    // Built aside because one rectangle can leave up to four pieces, or none.
    std::vector<PixelRect> next;
    for (const PixelRect& r : rects_) Difference(r, rect, &next);
    rects_.swap(next);
}

void Region::Subtract(const Region& other) {
    for (const PixelRect& r : other.rects_) Subtract(r);
}

void Region::IntersectWith(const PixelRect& rect) {
    std::vector<PixelRect> next;
    for (const PixelRect& r : rects_) {
        PixelRect inner = Intersect(r, rect);
        if (!inner.Empty()) next.push_back(inner);
    }
    rects_.swap(next);
}

// Pairs every rectangle with every other; the results stay disjoint because both inputs are.
void Region::IntersectWith(const Region& other) {
    std::vector<PixelRect> next;
    for (const PixelRect& a : rects_) {
        for (const PixelRect& b : other.rects_) {
            PixelRect inner = Intersect(a, b);
            if (!inner.Empty()) next.push_back(inner);
        }
    }
    rects_.swap(next);
}

void Region::Offset(int dx, int dy) {
    for (PixelRect& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

}  // namespace host
