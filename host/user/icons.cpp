/*
 * Turns icon and cursor names into handles, and an icon handle back into a picture. LoadIcon finds
 * the resource and adds its id to a base to make the handle; IconPicture takes the id out again,
 * looks the resource up a second time and converts its rows of hexadecimal digits into colours.
 * The handle does not hold the instance, so IconPicture must be given the one the icon was loaded
 * from.
 */
#include <cctype>
#include <vector>

#include "host/kernel/modules.h"
#include "host/user/window_table.h"
#include "win16.h"

namespace {

// A resource icon's handle is this plus its id. IconPicture accepts ids 1 to 0x0EFF, which stops
// short of 0x7F00 and 0x7F01, the handles given for the standard icon and arrow.
constexpr HICON kFirstResourceIcon = 0x7000;

// The 16 standard colours of the VGA palette, as COLORREF.
constexpr uint32_t kStandardColours[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

}  // namespace

namespace host {

bool IconPicture(HINSTANCE instance, HICON icon, int* width, int* height, std::vector<uint32_t>* pixels) {
    if (icon <= kFirstResourceIcon || icon >= kFirstResourceIcon + 0x0F00) return false;
    const RESOURCE_ENTRY* entry = FindResourceEntry(instance, RT_ICON, MAKEINTRESOURCE(icon - kFirstResourceIcon));
    if (entry == nullptr || entry->size < sizeof(ICON_IMAGE)) return false;
    const ICON_IMAGE* image = static_cast<const ICON_IMAGE*>(entry->data);
    if (image->width <= 0 || image->height <= 0 || image->width > 256 || image->height > 256 || image->rows == nullptr)
        return false;
    // The outputs are first touched here, so a false return leaves them as they were.
    pixels->assign(static_cast<size_t>(image->width) * image->height, kStandardColours[0]);
    for (int y = 0; y < image->height; y++) {
        const char* row = image->rows[y];
        // A row that ends early leaves the rest black.
        for (int x = 0; row != nullptr && x < image->width && row[x] != '\0'; x++) {
            // Either case of letter works: 'c' gives 12, which is RGB(0, 0, 255). Other characters
            // count as 0, black.
            int digit = std::isdigit(static_cast<unsigned char>(row[x])) ? row[x] - '0'
                        : std::isxdigit(static_cast<unsigned char>(row[x]))
                            ? std::toupper(static_cast<unsigned char>(row[x])) - 'A' + 10
                            : 0;
            (*pixels)[static_cast<size_t>(y) * image->width + x] = kStandardColours[digit];
        }
    }
    *width = image->width;
    *height = image->height;
    return true;
}

}  // namespace host

// Icons and cursors are handles to resources; the desktop draws them.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (instance == 0) return name == IDI_APPLICATION ? 0x7F00 : 0;
    const RESOURCE_ENTRY* entry = host::FindResourceEntry(instance, RT_ICON, name);
    return entry != nullptr ? static_cast<HICON>(kFirstResourceIcon + entry->id) : 0;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == 0 && name == IDC_ARROW) return 0x7F01;
    return 0;
}
