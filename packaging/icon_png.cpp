// quarn-icon-png SIZE FILE: the program's own icon (the one its main window
// shows, read through the platform as the desktop window reads it) as a PNG
// picture of SIZE×SIZE pixels, each of its pixels a square block, for the
// desktop's icon theme.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/screen/framebuffer.h"
#include "host/screen/snapshot.h"
#include "host/session/session.h"
#include "host/user/window_table.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: %s SIZE FILE\n", argv[0]);
        return 2;
    }
    host::ResetPlatform();
    HINSTANCE instance = host::LoadProgram("UNINST", ProgramResources);
    HICON icon = LoadIcon(instance, MAKEINTRESOURCE(IDI_UNINSTALL));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    if (!host::IconPicture(instance, icon, &width, &height, &pixels) || size % width != 0 || size % height != 0) {
        std::fprintf(stderr, "%s: the icon is not a picture of a size that divides %d\n", argv[0], size);
        return 1;
    }
    host::Framebuffer picture(size, size);
    const int scaleX = size / width, scaleY = size / height;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            picture.Fill({x * scaleX, y * scaleY, (x + 1) * scaleX, (y + 1) * scaleY},
                         pixels[static_cast<size_t>(y) * width + x]);
    }
    std::string warning, error;
    if (!host::WritePng(picture, argv[2], "", &warning, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
