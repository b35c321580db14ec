// A region: a set of pixels kept as rectangles that do not overlap. Update
// regions of windows and the clip of device contexts are regions.
#ifndef QUARN_HOST_GDI_REGION_H
#define QUARN_HOST_GDI_REGION_H

#include <vector>

#include "host/screen/framebuffer.h"

namespace host {

class Region {
public:
    Region() = default;
    explicit Region(const PixelRect& rect) { Add(rect); }

    bool Empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    PixelRect Bounds() const;
    bool Contains(int x, int y) const;

    void Add(const PixelRect& rect);
    void Add(const Region& other);
    void Subtract(const PixelRect& rect);
    void Subtract(const Region& other);
    void IntersectWith(const PixelRect& rect);
    void IntersectWith(const Region& other);
    void Offset(int dx, int dy);
    void Clear() { rects_.clear(); }

private:
    std::vector<PixelRect> rects_;
};

}  // namespace host

#endif
