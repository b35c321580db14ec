// Writing shortcuts in the Shell Link binary format: a 76-byte header, a
// LinkInfo structure holding the target as a local base path on a fixed
// drive, the StringData in UTF-16, and the terminal block.
#include <algorithm>

#include "host/machine/registry_codepage.h"
#include "host/progman/shell_link.h"

namespace host::progman {

namespace {

// The header's LinkFlags.
constexpr uint32_t kHasLinkInfo = 0x00000002;
constexpr uint32_t kHasName = 0x00000004;
constexpr uint32_t kHasWorkingDir = 0x00000010;
constexpr uint32_t kHasArguments = 0x00000020;
constexpr uint32_t kHasIconLocation = 0x00000040;
constexpr uint32_t kIsUnicode = 0x00000080;

constexpr uint32_t kHeaderSize = 0x4C;
// 00021401-0000-0000-C000-000000000046, as it is stored.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t kFileAttributeArchive = 0x20;

// LinkInfo without the Unicode offsets, on a volume with a local base path.
constexpr uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr uint32_t kVolumeIdHeaderSize = 0x10;
constexpr uint32_t kDriveFixed = 3;

void Put16(std::string* out, uint32_t value) {
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::string LinkInfo(const std::string& basePath) {
    std::string volume;
    Put32(&volume, kVolumeIdHeaderSize + 1);  // with an empty label
    Put32(&volume, kDriveFixed);
    Put32(&volume, 0);                        // drive serial number
    Put32(&volume, kVolumeIdHeaderSize);      // label offset
    volume.push_back('\0');

    uint32_t volumeOffset = kLinkInfoHeaderSize;
    uint32_t baseOffset = volumeOffset + static_cast<uint32_t>(volume.size());
    uint32_t suffixOffset = baseOffset + static_cast<uint32_t>(basePath.size()) + 1;
    uint32_t size = suffixOffset + 1;  // an empty common path suffix

    std::string info;
    Put32(&info, size);
    Put32(&info, kLinkInfoHeaderSize);
    Put32(&info, kVolumeIdAndLocalBasePath);
    Put32(&info, volumeOffset);
    Put32(&info, baseOffset);
    Put32(&info, 0);  // no network location
    Put32(&info, suffixOffset);
    info += volume;
    info += basePath;
    info.push_back('\0');
    info.push_back('\0');
    return info;
}

// One StringData entry: a count of characters, then the UTF-16 text.
void PutString(std::string* out, const std::string& ansi) {
    std::u16string text = registry::AnsiToUtf16(ansi);
    if (text.size() > 0xFFFF) text.resize(0xFFFF);
    Put16(out, static_cast<uint32_t>(text.size()));
    *out += registry::Utf16ToBytes(text);
}

}  // namespace

std::string EncodeShellLink(const ShellLink& link) {
    uint32_t flags = kHasLinkInfo | kIsUnicode;
    if (!link.description.empty()) flags |= kHasName;
    if (!link.workingDirectory.empty()) flags |= kHasWorkingDir;
    if (!link.arguments.empty()) flags |= kHasArguments;
    if (!link.iconLocation.empty()) flags |= kHasIconLocation;

    std::string out;
    Put32(&out, kHeaderSize);
    out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof(kLinkClsid));
    Put32(&out, flags);
    Put32(&out, kFileAttributeArchive);
    out.append(24, '\0');  // creation, access and write times: unknown
    Put32(&out, 0);        // target's size: unknown
    Put32(&out, static_cast<uint32_t>(link.iconIndex));
    Put32(&out, static_cast<uint32_t>(link.showCommand));
    Put16(&out, link.hotKey);
    out.append(10, '\0');  // reserved

    out += LinkInfo(link.target);
    if (flags & kHasName) PutString(&out, link.description);
    if (flags & kHasWorkingDir) PutString(&out, link.workingDirectory);
    if (flags & kHasArguments) PutString(&out, link.arguments);
    if (flags & kHasIconLocation) PutString(&out, link.iconLocation);
    Put32(&out, 0);  // terminal block
    return out;
}

int WriteShellLink(Machine& machine, const std::string& windowsPath, const ShellLink& link) {
    Resolved file;
    int status = machine.Resolve(windowsPath, NameMatch::Win32, &file);
    if (status != kOk) return status;
    return machine.WriteFile(file, EncodeShellLink(link));
}

int CreateFolderPath(Machine& machine, const std::string& windowsFolder) {
    // Each prefix that ends before a backslash, then the whole path; the
    // drive ("C:") itself is never made.
    size_t start = windowsFolder.size() > 2 && windowsFolder[1] == ':' ? 3 : 1;
    for (size_t at = windowsFolder.find('\\', start);; at = windowsFolder.find('\\', at + 1)) {
        std::string folder = windowsFolder.substr(0, at);
        Resolved resolved;
        int status = machine.Resolve(folder, NameMatch::Win32, &resolved);
        if (status != kOk) return status;
        if (!resolved.exists) {
            status = machine.CreateDirectory(resolved);
            if (status != kOk) return status;
        }
        if (at == std::string::npos) return kOk;
    }
}

std::string CommandLineOf(const ShellLink& link) {
    return link.arguments.empty() ? link.target : link.target + " " + link.arguments;
}

}  // namespace host::progman
