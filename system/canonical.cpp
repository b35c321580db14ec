#include "system/canonical.h"

#include "system/filesys.h"
#include "system/separators.h"

// The result under construction: its text, and where its root ends, below
// which ".." never climbs.
struct CanonicalText {
    char text[SYS_PATH_SIZE];
    int length;
    int rootLength;
};

static BOOL Append(CanonicalText* out, LPCSTR text, int count)
{
    if (out->length + count >= SYS_PATH_SIZE)
        return FALSE;
    for (int i = 0; i < count; i++)
        out->text[out->length++] = text[i];
    out->text[out->length] = '\0';
    return TRUE;
}

// Drops the last name; at the root there is none to drop.
static void DropLastName(CanonicalText* out)
{
    int end = out->length;
    while (end > out->rootLength && out->text[end - 1] != '\\')
        end--;
    if (end > out->rootLength)
        end--;
    out->length = end;
    out->text[end] = '\0';
}

// Applies the names of `text` to the result, one separator between names.
static BOOL ApplyNames(CanonicalText* out, LPCSTR text)
{
    int position = 0;
    while (text[position] != '\0') {
        while (IsPathSeparator(text[position]))
            position++;
        int start = position;
        while (text[position] != '\0' && !IsPathSeparator(text[position]))
            position++;
        int length = position - start;
        if (length == 0)
            break;
        if (length == 1 && text[start] == '.')
            continue;
        if (length == 2 && text[start] == '.' && text[start + 1] == '.') {
            DropLastName(out);
            continue;
        }
        // Windows drops the dots and spaces a name ends with; a name that is
        // nothing else names nothing.
        while (length > 0 && (text[start + length - 1] == '.' || text[start + length - 1] == ' '))
            length--;
        if (length == 0)
            continue;
        if (out->text[out->length - 1] != '\\' && !Append(out, "\\", 1))
            return FALSE;
        if (!Append(out, text + start, length))
            return FALSE;
    }
    return TRUE;
}

// The current directory of a drive (1 is A:) as "X:\DIR"; the drive's root
// when the drive has none to report.
static void CurrentDirectoryOf(unsigned drive, LPSTR directory)
{
    if (_dos_getdcwd(drive, directory, SYS_PATH_SIZE) != 0 || directory[0] == '\0' ||
        directory[1] != ':') {
        directory[0] = (char)('A' + drive - 1);
        directory[1] = ':';
        directory[2] = '\\';
        directory[3] = '\0';
    }
}

// "\\server\share" as written, and whether a separator followed it.
static int NetworkRootLength(LPCSTR path)
{
    int position = 2;
    for (int part = 0; part < 2; part++) {
        while (path[position] != '\0' && !IsPathSeparator(path[position]))
            position++;
        if (part == 0 && IsPathSeparator(path[position]))
            position++;
    }
    return position;
}

BOOL CanonicalizePath(LPSTR path)
{
    CanonicalText out;
    int pathLength = lstrlen(path);
    if (pathLength >= SYS_PATH_SIZE)
        return FALSE;
    out.length = 0;
    out.text[0] = '\0';
    BOOL endsWithSeparator = pathLength > 0 && IsPathSeparator(path[pathLength - 1]);

    if (IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        int rootLength = NetworkRootLength(path);
        Append(&out, "\\\\", 2);
        for (int i = 2; i < rootLength; i++)
            Append(&out, IsPathSeparator(path[i]) ? "\\" : path + i, 1);
        out.rootLength = out.length;
        if (!ApplyNames(&out, path + rootLength))
            return FALSE;
        if (out.length > out.rootLength ? endsWithSeparator : IsPathSeparator(path[rootLength]))
            if (!Append(&out, "\\", 1))
                return FALSE;
        lstrcpy(path, out.text);
        return TRUE;
    }

    unsigned drive = 0;
    LPCSTR rest = path;
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z')
        letter = (char)(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= 'Z' && path[1] == ':') {
        drive = (unsigned)(letter - 'A' + 1);
        rest = path + 2;
    } else {
        _dos_getdrive(&drive);
        letter = (char)('A' + drive - 1);
    }
    char root[3] = {letter, ':', '\\'};
    Append(&out, root, 3);
    out.rootLength = 3;
    if (!IsPathSeparator(rest[0])) {
        char current[SYS_PATH_SIZE];
        CurrentDirectoryOf(drive, current);
        if (!ApplyNames(&out, current + 2))
            return FALSE;
    }
    if (!ApplyNames(&out, rest))
        return FALSE;
    if (endsWithSeparator && out.length > out.rootLength && !Append(&out, "\\", 1))
        return FALSE;
    lstrcpy(path, out.text);
    return TRUE;
}
