// Reading shortcuts with liblnk. The file is opened through the machine, so
// that it is never one outside the image, and liblnk reads that open file
// by its descriptor's name. (liblnk's header needs libbfio's; its memory
// ranges are not used, as this libbfio reads past their end.)
#include <liblnk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "host/machine/registry_codepage.h"
#include "host/progman/shell_link.h"

namespace host::progman {

namespace {

using SizeGetter = int (*)(liblnk_file_t*, size_t*, liblnk_error_t**);
using TextGetter = int (*)(liblnk_file_t*, uint16_t*, size_t, liblnk_error_t**);

// One of the shortcut's strings in ANSI; empty when it has none.
std::string ReadText(liblnk_file_t* file, SizeGetter getSize, TextGetter getText) {
    liblnk_error_t* error = nullptr;
    size_t units = 0;
    if (getSize(file, &units, &error) != 1 || units == 0) {
        liblnk_error_free(&error);
        return "";
    }
    std::vector<uint16_t> buffer(units, 0);
    if (getText(file, buffer.data(), units, &error) != 1) {
        liblnk_error_free(&error);
        return "";
    }
    std::u16string text;
    for (uint16_t unit : buffer) {
        if (unit == 0) break;
        text.push_back(static_cast<char16_t>(unit));
    }
    return registry::Utf16ToAnsi(text);
}

// A shortcut is a few hundred bytes; anything this large is something else.
constexpr uint64_t kLargestShortcut = 1 << 20;

constexpr ssize_t kHeaderSize = 76;
constexpr size_t kShowCommandOffset = 60;
constexpr size_t kHotKeyOffset = 64;

// A little-endian number in the file's bytes (the caller checks the range).
uint32_t HeaderNumber(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

// The parts that state their own size: the item ID list, the link
// information, the strings and the extra data blocks. liblnk takes those
// sizes on trust and allocates them first: a link information of 3 GB in a
// file of 200 bytes must not reach it.
bool ShellLinkPartsFit(const std::string& bytes) {
    constexpr uint32_t kHasIdList = 0x01, kHasLinkInfo = 0x02, kIsUnicode = 0x80;
    constexpr uint32_t kStrings[] = {0x04, 0x08, 0x10, 0x20, 0x40};
    const uint64_t size = bytes.size();
    if (size < static_cast<uint64_t>(kHeaderSize)) return false;
    const uint32_t flags = HeaderNumber(bytes, 20, 4);
    uint64_t at = kHeaderSize;
    if (flags & kHasIdList) {
        if (at + 2 > size) return false;
        at += 2 + HeaderNumber(bytes, at, 2);
    }
    if (flags & kHasLinkInfo) {
        if (at + 4 > size) return false;
        const uint32_t infoSize = HeaderNumber(bytes, at, 4);
        if (infoSize < 4) return false;
        at += infoSize;
    }
    for (uint32_t string : kStrings) {
        if (!(flags & string)) continue;
        if (at + 2 > size) return false;
        at += 2 + uint64_t{HeaderNumber(bytes, at, 2)} * ((flags & kIsUnicode) ? 2 : 1);
    }
    while (at + 4 <= size) {
        const uint32_t blockSize = HeaderNumber(bytes, at, 4);
        if (blockSize < 4) return true;  // the terminal block
        at += blockSize;
        if (at > size) return false;
    }
    return at <= size;
}

namespace {

// Closes and frees the liblnk file and the descriptor on every way out.
struct OpenLink {
    int descriptor = -1;
    liblnk_file_t* file = nullptr;
    bool opened = false;
    ~OpenLink() {
        liblnk_error_t* error = nullptr;
        if (opened) liblnk_file_close(file, &error);
        if (file != nullptr) liblnk_file_free(&file, &error);
        liblnk_error_free(&error);
        if (descriptor >= 0) close(descriptor);
    }
};

bool Open(OpenLink* open) {
    std::string name = "/proc/self/fd/" + std::to_string(open->descriptor);
    liblnk_error_t* error = nullptr;
    if (liblnk_file_initialize(&open->file, &error) != 1 ||
        liblnk_file_set_ascii_codepage(open->file, LIBLNK_CODEPAGE_WINDOWS_1252, &error) != 1 ||
        liblnk_file_open(open->file, name.c_str(), LIBLNK_OPEN_READ, &error) != 1) {
        liblnk_error_free(&error);
        return false;
    }
    open->opened = true;
    return true;
}

}  // namespace

bool ReadShellLink(const Machine& machine, const Resolved& path, ShellLink* link) {
    OpenLink open;
    if (!path.exists) return false;
    open.descriptor = machine.OpenForReading(path);
    // The size of what was opened, not of the directory entry: a link's own
    // size says nothing about its target.
    struct stat status {};
    if (open.descriptor < 0 || fstat(open.descriptor, &status) != 0 ||
        static_cast<uint64_t>(status.st_size) > kLargestShortcut)
        return false;
    std::string bytes(static_cast<size_t>(status.st_size), '\0');
    if (pread(open.descriptor, bytes.data(), bytes.size(), 0) != status.st_size || !ShellLinkPartsFit(bytes) ||
        !Open(&open))
        return false;
    liblnk_error_t* error = nullptr;

    ShellLink read;
    read.target = ReadText(open.file, liblnk_file_get_utf16_local_path_size, liblnk_file_get_utf16_local_path);
    if (read.target.empty())
        read.target =
            ReadText(open.file, liblnk_file_get_utf16_relative_path_size, liblnk_file_get_utf16_relative_path);
    read.arguments = ReadText(open.file, liblnk_file_get_utf16_command_line_arguments_size,
                              liblnk_file_get_utf16_command_line_arguments);
    read.workingDirectory =
        ReadText(open.file, liblnk_file_get_utf16_working_directory_size, liblnk_file_get_utf16_working_directory);
    read.description =
        ReadText(open.file, liblnk_file_get_utf16_description_size, liblnk_file_get_utf16_description);
    read.iconLocation =
        ReadText(open.file, liblnk_file_get_utf16_icon_location_size, liblnk_file_get_utf16_icon_location);
    uint32_t number = 0;
    if (liblnk_file_get_icon_index(open.file, &number, &error) == 1) read.iconIndex = static_cast<int32_t>(number);
    liblnk_error_free(&error);
    // This liblnk answers 0 for the show command and the hot key whatever the
    // file holds; they come from the header it has just checked.
    read.showCommand = static_cast<int32_t>(HeaderNumber(bytes, kShowCommandOffset, 4));
    read.hotKey = static_cast<uint16_t>(HeaderNumber(bytes, kHotKeyOffset, 2));
    *link = read;
    return true;
}

}  // namespace host::progman
