/* A Windows console program that replays a script of file, registry and
 * profile calls under Wine and prints one answer a call, for the
 * differential check of tests/wine/. The replayer over our platform
 * (replay_ours.cpp) reads the same script and prints its answers in the
 * same form; replay_script.h describes both.
 *
 * Built with MinGW; not part of the platform. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Filler that makes untouched memory visible: Buffer fills a whole buffer with it, and vq and ve
   start the type at four such bytes. A cc in the answer means the call left that byte alone, or
   stored the same value. */
#define GUARD 0xCC
#define SLOTS 8
/* The key used where there is no open one: in slots at the start, after a failed kc or ko, after
   kx on a slot, and for a BASE that KeyOf does not know. */
#define NEVER_OPENED ((HKEY)(ULONG_PTR)0xDEAD0)

/* Keys kept from one script line to the next. A "= N" mark does not reset them, so a sequence has
   to close its own keys. */
static HKEY slots[SLOTS];


/* The caller must free the result. "4142" gives 41 42 00 cc and a length of 2, "." gives 00 cc and
   0, and "-" gives a null pointer and 0. The length leaves out both added bytes and does not stop
   at zero bytes inside the data. */
static char* Decode(const char* field, size_t* length) {
    size_t n, i;
    char* text;
    if (length) *length = 0;
    if (field == NULL || strcmp(field, "-") == 0) return NULL;
    n = strcmp(field, ".") == 0 ? 0 : strlen(field) / 2;
    text = (char*)malloc(n + 2);
    for (i = 0; i < n; ++i) {
        char pair[3] = {field[2 * i], field[2 * i + 1], 0};
        text[i] = (char)strtol(pair, NULL, 16);
    }
    text[n] = 0;
    text[n + 1] = (char)GUARD;
    if (length) *length = n;
    return text;
}

/* The reverse of Decode, for answers. Null and empty stay apart as "-" and ".", because a call may
   treat them differently. */
static void Hex(const char* bytes, size_t length) {
    size_t i;
    if (bytes == NULL) {
        fputs("-", stdout);
        return;
    }
    if (length == 0) fputs(".", stdout);
    /* Without the cast, a signed char of 0xCC would widen to a negative int and print as ffffffcc. */
    for (i = 0; i < length; ++i) printf("%02x", (unsigned char)bytes[i]);
}

/* "-" is no buffer; a number a buffer of that many guard bytes. */
static char* Buffer(const char* field, DWORD* size) {
    char* buffer;
    if (strcmp(field, "-") == 0) {
        *size = 0;
        return NULL;
    }
    *size = (DWORD)strtoul(field, NULL, 10);
    /* The spare byte gives a field of "0" a real allocation, so the call gets a non-null pointer
       to a buffer of size 0, shown as "." and not "-". */
    buffer = (char*)malloc(*size + 1);
    memset(buffer, GUARD, *size + 1);
    return buffer;
}

/* "-" is no size; a number the size it holds when called. */
static DWORD* SizeArgument(const char* field, DWORD* storage) {
    if (strcmp(field, "-") == 0) return NULL;
    *storage = (DWORD)strtoul(field, NULL, 10);
    return storage;
}

static void Size(const DWORD* size) {
    if (size == NULL) fputs(" -", stdout);
    else printf(" %lu", (unsigned long)*size);
}

/* Anything unrecognised, "!x" among it, becomes NEVER_OPENED and not an error here, so the
   registry call is still made and its error code is the answer. */
static HKEY KeyOf(const char* field) {
    if (strcmp(field, "HKCR") == 0) return HKEY_CLASSES_ROOT;
    if (strcmp(field, "HKCU") == 0) return HKEY_CURRENT_USER;
    if (strcmp(field, "HKLM") == 0) return HKEY_LOCAL_MACHINE;
    if (strcmp(field, "HKU") == 0) return HKEY_USERS;
    if (field[0] == '#') return slots[atoi(field + 1) % SLOTS];
    return NEVER_OPENED;
}

static int Slot(const char* field) { return atoi(field) % SLOTS; }

static void Attributes(DWORD attributes) { printf(" %lx", (unsigned long)attributes); }

/* Names of a search, "name/short/attributes" each in hex, in the order
 * of the bytes of the names. */
static int CompareText(const void* a, const void* b) { return strcmp(*(char* const*)a, *(char* const*)b); }

/* Collects the whole search before printing, because the order in which a file system returns
   names need not be the same for both replayers. */
static void Search(const char* pattern) {
    WIN32_FIND_DATAA data;
    char* found[512];
    int count = 0, i;
    HANDLE handle = FindFirstFileA(pattern, &data);
    fputs("ff", stdout);
    if (handle == INVALID_HANDLE_VALUE) {
        puts(" -");
        return;
    }
    do {
        char entry[1024];
        int at = 0;
        size_t n;
        /* Hex before sorting keeps the byte order, as "/" sorts below the digits and letters: "a"
           (61/) comes before "ab" (6162/). */
        for (n = 0; data.cFileName[n] && at < 600; ++n) at += sprintf(entry + at, "%02x", (unsigned char)data.cFileName[n]);
        entry[at++] = '/';
        for (n = 0; data.cAlternateFileName[n] && at < 700; ++n)
            at += sprintf(entry + at, "%02x", (unsigned char)data.cAlternateFileName[n]);
        sprintf(entry + at, "/%lx", (unsigned long)data.dwFileAttributes);
        if (count < 512) found[count++] = _strdup(entry);
    } while (FindNextFileA(handle, &data));
    FindClose(handle);
    qsort(found, count, sizeof found[0], CompareText);
    for (i = 0; i < count; ++i) {
        printf(" %s", found[i]);
        free(found[i]);
    }
    puts("");
}

/* Every entry below a directory, by its path relative to it, with its
 * attributes, in the order of the bytes of the paths. */
static int TreeEntries(const char* directory, const char* relative, char** lines, int count) {
    WIN32_FIND_DATAA data;
    char pattern[MAX_PATH * 2];
    HANDLE handle;
    snprintf(pattern, sizeof pattern, "%s\\*", directory);
    handle = FindFirstFileA(pattern, &data);
    if (handle == INVALID_HANDLE_VALUE) return count;
    do {
        char path[MAX_PATH * 2], below[MAX_PATH * 2], line[MAX_PATH * 3];
        /* These entries lead back to the directory itself and its parent, so following them would
           recurse without end. The continue goes to the FindNextFileA test, so the search still
           advances. */
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0) continue;
        /* The path to report grows beside the path to search. At the top `relative` is empty and
           gets no backslash: first "sub", one level down "sub\inner.dat". */
        snprintf(path, sizeof path, "%s%s%s", relative, *relative ? "\\" : "", data.cFileName);
        snprintf(line, sizeof line, "%s:%lx", path, (unsigned long)data.dwFileAttributes);
        if (count < 1024) lines[count++] = _strdup(line);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            snprintf(below, sizeof below, "%s\\%s", directory, data.cFileName);
            /* All levels append to the same array, so the count must be taken back from the
               recursion, or later entries would overwrite the deeper ones. */
            count = TreeEntries(below, path, lines, count);
        }
    } while (FindNextFileA(handle, &data));
    FindClose(handle);
    return count;
}

static void Tree(const char* directory) {
    char* lines[1024];
    int count = TreeEntries(directory, "", lines, 0), i;
    /* The sort covers path, colon and attributes together. As ":" is below "\", a directory's own
       line comes before those of its contents. */
    qsort(lines, count, sizeof lines[0], CompareText);
    fputs("tr", stdout);
    for (i = 0; i < count; ++i) {
        fputs(" ", stdout);
        Hex(lines[i], strlen(lines[i]));
        free(lines[i]);
    }
    puts("");
}

/* A key with its values and subkeys, depth first, in enumeration order. */
static void DumpKey(HKEY key, int depth) {
    DWORD i;
    for (i = 0;; ++i) {
        char name[16384], data[4096];
        /* Both sizes go in as capacity and come back as length, so they are set anew for each
           value. Carried over, a short value would leave too little room for the next one. */
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, NULL, &type, (BYTE*)data, &dataSize) != ERROR_SUCCESS) break;
        printf(" v%d:", depth);
        Hex(name, nameSize);
        printf(":%lu:", (unsigned long)type);
        Hex(data, dataSize);
    }
    for (i = 0;; ++i) {
        char name[256];
        DWORD nameSize = sizeof name;
        HKEY subkey;
        if (RegEnumKeyExA(key, i, name, &nameSize, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        printf(" k%d:", depth);
        Hex(name, nameSize);
        /* The name is already printed, so a subkey that cannot be opened still shows, with nothing
           below it. Otherwise its contents follow at once, one depth further: k0:, then v1: and
           k1:. */
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &subkey) == ERROR_SUCCESS) {
            DumpKey(subkey, depth + 1);
            RegCloseKey(subkey);
        }
    }
}

static void DumpFile(const char* file) {
    char chunk[4096];
    DWORD got;
    char* all = NULL;
    size_t size = 0;
    HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    fputs("pd ", stdout);
    if (handle == INVALID_HANDLE_VALUE) {
        puts("-");
        return;
    }
    while (ReadFile(handle, chunk, sizeof chunk, &got, NULL) && got > 0) {
        all = (char*)realloc(all, size + got);
        memcpy(all + size, chunk, got);
        size += got;
    }
    CloseHandle(handle);
    /* For an empty file `all` is still null, which Hex would print as "-", the answer for a file
       that could not be opened. The empty string makes it ".". */
    Hex(size ? all : "", size);
    puts("");
    free(all);
}

/* Makes the call a line asks for and prints its answer. `count` includes the operation name, and a
   branch is entered only with its exact number of fields, so it can index them without further
   checks; other lines get a "?" answer. The pointers a to d own the decoded texts and buffers,
   stay null where a branch does not use them, and are freed together at the end. */
static void Replay(char** f, int count) {
    const char* op = f[0];
    char *a = NULL, *b = NULL, *c = NULL, *d = NULL;
    size_t length = 0;
    if (strcmp(op, "md") == 0 && count == 2) {
        a = Decode(f[1], NULL);
        printf("md %d\n", CreateDirectoryA(a, NULL) ? 1 : 0);
    } else if (strcmp(op, "mf") == 0 && count == 3) {
        HANDLE file;
        DWORD written = 0;
        a = Decode(f[1], NULL);
        b = Decode(f[2], &length);
        /* CREATE_NEW fails if the file exists, so mf then answers 0 and leaves the old contents
           alone. */
        file = CreateFileA(a, GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            WriteFile(file, b, (DWORD)length, &written, NULL);
            CloseHandle(file);
        }
        printf("mf %d\n", file != INVALID_HANDLE_VALUE);
    } else if (strcmp(op, "ga") == 0 && count == 2) {
        a = Decode(f[1], NULL);
        fputs("ga", stdout);
        Attributes(GetFileAttributesA(a));
        puts("");
    } else if (strcmp(op, "sa") == 0 && count == 3) {
        a = Decode(f[1], NULL);
        printf("sa %d\n", SetFileAttributesA(a, strtoul(f[2], NULL, 16)) ? 1 : 0);
    } else if (strcmp(op, "df") == 0 && count == 2) {
        a = Decode(f[1], NULL);
        printf("df %d\n", DeleteFileA(a) ? 1 : 0);
    } else if (strcmp(op, "rd") == 0 && count == 2) {
        a = Decode(f[1], NULL);
        printf("rd %d\n", RemoveDirectoryA(a) ? 1 : 0);
    } else if (strcmp(op, "ff") == 0 && count == 2) {
        a = Decode(f[1], NULL);
        Search(a);
    } else if (strcmp(op, "tr") == 0 && count == 2) {
        a = Decode(f[1], NULL);
        Tree(a);
    } else if (strcmp(op, "kc") == 0 && count == 4) {
        HKEY key = NULL;
        LONG result;
        a = Decode(f[3], NULL);
        result = RegCreateKeyExA(KeyOf(f[2]), a, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
        /* A failure also replaces what the slot held, so later lines on it meet an unopened handle
           and do not quietly use the earlier key. */
        slots[Slot(f[1])] = result == ERROR_SUCCESS ? key : NEVER_OPENED;
        printf("kc %ld\n", (long)result);
    } else if (strcmp(op, "ko") == 0 && count == 4) {
        HKEY key = NULL;
        LONG result;
        a = Decode(f[3], NULL);
        /* BASE is resolved before the slot is written, so "ko 1 #1 PATH" opens relative to the key
           that slot 1 held until then. */
        result = RegOpenKeyExA(KeyOf(f[2]), a, 0, KEY_ALL_ACCESS, &key);
        slots[Slot(f[1])] = result == ERROR_SUCCESS ? key : NEVER_OPENED;
        printf("ko %ld\n", (long)result);
    } else if (strcmp(op, "kx") == 0 && count == 2) {
        printf("kx %ld\n", (long)RegCloseKey(KeyOf(f[1])));
        /* a closed handle's number may come back for another key */
        if (f[1][0] == '#') slots[Slot(f[1] + 1)] = NEVER_OPENED;
    } else if (strcmp(op, "kd") == 0 && count == 3) {
        a = Decode(f[2], NULL);
        printf("kd %ld\n", (long)RegDeleteKeyA(KeyOf(f[1]), a));
    } else if (strcmp(op, "vs") == 0 && count == 6) {
        a = Decode(f[2], NULL);
        b = Decode(f[4], &length);
        printf("vs %ld\n", (long)RegSetValueExA(KeyOf(f[1]), a, 0, strtoul(f[3], NULL, 10), (const BYTE*)b,
                                                strtoul(f[5], NULL, 10)));
    } else if (strcmp(op, "vq") == 0 && count == 5) {
        DWORD bufferSize, sizeStorage, type = 0xCCCCCCCC;
        DWORD* size;
        LONG result;
        a = Decode(f[2], NULL);
        c = Buffer(f[3], &bufferSize);
        size = SizeArgument(f[4], &sizeStorage);
        result = RegQueryValueExA(KeyOf(f[1]), a, NULL, &type, (BYTE*)c, size);
        printf("vq %ld %lx", (long)result, (unsigned long)type);
        Size(size);
        fputs(" ", stdout);
        /* Printed by the buffer's own size and not the one the call returned, which can be larger:
           a 10-byte value asked for with a 4-byte buffer returns 10. */
        Hex(c, bufferSize);
        puts("");
    } else if (strcmp(op, "ve") == 0 && count == 7) {
        DWORD nameBufferSize, nameStorage, dataBufferSize, dataStorage, type = 0xCCCCCCCC;
        DWORD *nameSize, *dataSize;
        LONG result;
        c = Buffer(f[3], &nameBufferSize);
        nameSize = SizeArgument(f[4], &nameStorage);
        d = Buffer(f[5], &dataBufferSize);
        dataSize = SizeArgument(f[6], &dataStorage);
        result = RegEnumValueA(KeyOf(f[1]), strtoul(f[2], NULL, 10), c, nameSize, NULL, &type, (BYTE*)d, dataSize);
        printf("ve %ld ", (long)result);
        Hex(c, nameBufferSize);
        Size(nameSize);
        printf(" %lx ", (unsigned long)type);
        Hex(d, dataBufferSize);
        Size(dataSize);
        puts("");
    } else if (strcmp(op, "ke") == 0 && count == 5) {
        DWORD nameBufferSize, nameStorage;
        DWORD* nameSize;
        LONG result;
        c = Buffer(f[3], &nameBufferSize);
        nameSize = SizeArgument(f[4], &nameStorage);
        result = RegEnumKeyExA(KeyOf(f[1]), strtoul(f[2], NULL, 10), c, nameSize, NULL, NULL, NULL, NULL);
        printf("ke %ld ", (long)result);
        Hex(c, nameBufferSize);
        Size(nameSize);
        puts("");
    } else if (strcmp(op, "vd") == 0 && count == 3) {
        a = Decode(f[2], NULL);
        printf("vd %ld\n", (long)RegDeleteValueA(KeyOf(f[1]), a));
    } else if (strcmp(op, "kt") == 0 && count == 3) {
        HKEY key;
        LONG result;
        a = Decode(f[2], NULL);
        result = RegOpenKeyExA(KeyOf(f[1]), a, 0, KEY_READ, &key);
        printf("kt %ld", (long)result);
        if (result == ERROR_SUCCESS) {
            DumpKey(key, 0);
            RegCloseKey(key);
        }
        puts("");
    } else if (strcmp(op, "pw") == 0 && count == 5) {
        a = Decode(f[1], NULL);
        b = Decode(f[2], NULL);
        c = Decode(f[3], NULL);
        d = Decode(f[4], NULL);
        printf("pw %d\n", WritePrivateProfileStringA(a, b, c, d) ? 1 : 0);
    } else if (strcmp(op, "pr") == 0 && count == 6) {
        char* file = Decode(f[5], NULL);
        DWORD size = strtoul(f[4], NULL, 10), result, shown;
        char* buffer = (char*)malloc(size + 1);
        memset(buffer, GUARD, size + 1);
        a = Decode(f[1], NULL);
        b = Decode(f[2], NULL);
        c = Decode(f[3], NULL);
        result = GetPrivateProfileStringA(a, b, c, buffer, size, file);
        /* Shows the text and one NUL but stays within the buffer. "def" in 64 bytes gives a result
           of 3 and shows 4 bytes; cut to 2 bytes it gives 1 and shows 2. */
        shown = result + 1 < size ? result + 1 : size;
        printf("pr %lu ", (unsigned long)result);
        Hex(buffer, shown);
        puts("");
        free(buffer);
        free(file);
    } else if (strcmp(op, "pd") == 0 && count == 2) {
        a = Decode(f[1], NULL);
        DumpFile(a);
    } else {
        printf("? %s\n", op);
    }
    free(a);
    free(b);
    free(c);
    free(d);
}

int main(int argc, char** argv) {
    static char line[1 << 17];
    FILE* script;
    if (argc < 2 || (script = fopen(argv[1], "rb")) == NULL) return 2;
    /* Keeps system error boxes from halting an unattended run. */
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    {
        int i;
        for (i = 0; i < SLOTS; ++i) slots[i] = NEVER_OPENED;
    }
    while (fgets(line, sizeof line, script)) {
        /* The longest line, ve, has seven fields. The eighth place lets one field too many show in
           the count, so Replay turns the line down. */
        char* fields[8] = {0};
        int count = 0;
        /* strtok merges repeated spaces and cannot yield an empty field, so an empty text needs
           its "." form. The fields point into `line` and last until the next fgets. */
        char* token = strtok(line, " \r\n");
        while (token && count < 8) {
            fields[count++] = token;
            token = strtok(NULL, " \r\n");
        }
        if (count == 0) continue;
        if (strcmp(fields[0], "=") == 0) {
            /* a mark between sequences, answered as it is */
            printf("= %s\n", count > 1 ? fields[1] : "");
        } else {
            Replay(fields, count);
        }
        /* Answers already given survive if a later call brings the process down. */
        fflush(stdout);
    }
    fclose(script);
    return 0;
}
