// What a person sees of the framebuffer: its pixels, with each character of
// the text layer that shows drawn from a TrueType font where it was drawn,
// within its clip. The PNG pictures and the desktop window both show this.
#ifndef QUARN_HOST_SCREEN_PICTURE_H
#define QUARN_HOST_SCREEN_PICTURE_H

#include <string>
#include <vector>

#include "host/screen/framebuffer.h"

namespace host {

// Fills `picture` with width × height colours, row by row. A font that
// cannot be loaded leaves the glyphs out: false, with the reason in
// `fontError`. The font is loaded once per path and its glyphs kept.
bool DrawPicture(const Framebuffer& framebuffer, const std::string& fontPath, std::vector<Colour>* picture,
                 std::string* fontError);

}  // namespace host

#endif
