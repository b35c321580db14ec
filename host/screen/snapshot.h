// Pictures of the screen: with a directory set, a PNG file of the
// framebuffer is written whenever a dialog opens or a timer tick shows the
// program's progress, once the screen has been painted.
#ifndef QUARN_HOST_SCREEN_SNAPSHOT_H
#define QUARN_HOST_SCREEN_SNAPSHOT_H

#include <string>

#include "host/screen/framebuffer.h"

namespace host {

// Empty: no pictures. Files are named 0001-dialog.png, 0002-step.png, ...;
// in a directory that holds pictures already, from the number after the
// highest one there.
void SetSnapshotDirectory(const std::string& directory);
// Asks for a picture once the screen is complete (the kind names the file).
void RequestSnapshot(const std::string& kind);
// Takes the picture asked for, if any.
void TakeRequestedSnapshot();

// Writes the framebuffer as a PNG, with the glyphs of its text layer drawn
// from the font file; false with a message in `error`. A font that cannot be
// loaded leaves the glyphs out and says so in `warning`.
bool WritePng(const Framebuffer& framebuffer, const std::string& path, const std::string& fontPath,
              std::string* warning, std::string* error);

// The monospaced font the pictures use (a Debian font package's file).
const char* DefaultFontPath();

}  // namespace host

#endif
