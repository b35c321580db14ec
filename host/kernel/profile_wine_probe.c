/* A Windows console program that runs profile calls under Wine for
 * profile_wine_test.cpp. It reads commands from the file named by its
 * argument, one a line, fields separated by spaces, every text in
 * hexadecimal ("-" a NULL pointer, "." an empty text):
 *   P file content                      puts a file with exactly these bytes
 *   R section key default size file     GetPrivateProfileStringA
 *   W section key value file            WritePrivateProfileStringA
 *   D file                              the file's bytes
 *   S key name type data                RegSetValueExA, the key created
 *   Q key name                          RegQueryValueExA
 *   V key                               the names of the key's values
 * (a key as "HKCU\path" or "HKLM\path") and answers each R with
 * "R result bytes" (the whole buffer; bytes it did not write are 0xCC),
 * each W with "W result", each D with "D bytes" or "D -" when there is no
 * such file, each S with "S error", each Q with "Q type data" or "Q -",
 * each V with "V" and the names, or "V -" when there is no such key.
 * Built with MinGW; not part of the platform. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* Decode(const char* field, size_t* length) {
    size_t n, i;
    char* text;
    if (strcmp(field, "-") == 0) return NULL;
    n = strcmp(field, ".") == 0 ? 0 : strlen(field) / 2;
    text = (char*)malloc(n + 1);
    for (i = 0; i < n; ++i) {
        char pair[3] = {field[2 * i], field[2 * i + 1], 0};
        text[i] = (char)strtol(pair, NULL, 16);
    }
    text[n] = 0;
    if (length) *length = n;
    return text;
}

static void PrintHex(const char* bytes, size_t length) {
    size_t i;
    if (length == 0) fputs(".", stdout);
    for (i = 0; i < length; ++i) printf("%02x", (unsigned char)bytes[i]);
}

static void Dump(const char* file) {
    char chunk[4096];
    DWORD got;
    HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (handle == INVALID_HANDLE_VALUE) {
        puts("D -");
        return;
    }
    fputs("D ", stdout);
    {
        char* all = NULL;
        size_t size = 0;
        while (ReadFile(handle, chunk, sizeof chunk, &got, NULL) && got > 0) {
            all = (char*)realloc(all, size + got);
            memcpy(all + size, chunk, got);
            size += got;
        }
        PrintHex(all, size);
        free(all);
    }
    puts("");
    CloseHandle(handle);
}

/* The root and the path of "HKCU\\path" or "HKLM\\path". */
static HKEY RootOf(const char* key, const char** path) {
    *path = strlen(key) > 5 ? key + 5 : "";
    return strncmp(key, "HKLM", 4) == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

static void SetValue(const char* key, const char* name, DWORD type, const char* data, size_t length) {
    const char* path;
    HKEY root = RootOf(key, &path);
    HKEY opened;
    LONG result = RegCreateKeyExA(root, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &opened, NULL);
    if (result == ERROR_SUCCESS) {
        result = RegSetValueExA(opened, name, 0, type, (const BYTE*)data, (DWORD)length);
        RegCloseKey(opened);
    }
    printf("S %ld\n", (long)result);
}

static void QueryValue(const char* key, const char* name) {
    static char data[1 << 16];
    const char* path;
    HKEY root = RootOf(key, &path);
    HKEY opened;
    DWORD type = 0, size = sizeof data;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        puts("Q -");
        return;
    }
    if (RegQueryValueExA(opened, name, NULL, &type, (BYTE*)data, &size) != ERROR_SUCCESS) {
        puts("Q -");
    } else {
        printf("Q %lu ", (unsigned long)type);
        PrintHex(data, size);
        puts("");
    }
    RegCloseKey(opened);
}

static void ValueNames(const char* key) {
    char name[16384];
    const char* path;
    HKEY root = RootOf(key, &path);
    HKEY opened;
    DWORD i;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        puts("V -");
        return;
    }
    fputs("V", stdout);
    for (i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumValueA(opened, i, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        fputs(" ", stdout);
        PrintHex(name, length);
    }
    puts("");
    RegCloseKey(opened);
}

int main(int argc, char** argv) {
    static char line[1 << 20];
    FILE* script;
    if (argc < 2 || (script = fopen(argv[1], "rb")) == NULL) return 2;
    while (fgets(line, sizeof line, script)) {
        char* fields[8] = {0};
        int count = 0;
        char* token = strtok(line, " \r\n");
        while (token && count < 8) {
            fields[count++] = token;
            token = strtok(NULL, " \r\n");
        }
        if (count == 0) continue;
        if (fields[0][0] == 'P' && count == 3) {
            size_t length = 0;
            char* file = Decode(fields[1], NULL);
            char* content = Decode(fields[2], &length);
            DWORD written;
            HANDLE handle = CreateFileA(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            if (handle != INVALID_HANDLE_VALUE) {
                WriteFile(handle, content, (DWORD)length, &written, NULL);
                CloseHandle(handle);
            }
            free(file);
            free(content);
        } else if (fields[0][0] == 'R' && count == 6) {
            char* section = Decode(fields[1], NULL);
            char* key = Decode(fields[2], NULL);
            char* def = Decode(fields[3], NULL);
            int size = atoi(fields[4]);
            char* file = Decode(fields[5], NULL);
            char* buffer = (char*)malloc(size + 1);
            DWORD result;
            memset(buffer, 0xCC, size + 1);
            result = GetPrivateProfileStringA(section, key, def, buffer, size, file);
            printf("R %lu ", (unsigned long)result);
            PrintHex(buffer, size);
            puts("");
            free(section);
            free(key);
            free(def);
            free(file);
            free(buffer);
        } else if (fields[0][0] == 'W' && count == 5) {
            char* section = Decode(fields[1], NULL);
            char* key = Decode(fields[2], NULL);
            char* value = Decode(fields[3], NULL);
            char* file = Decode(fields[4], NULL);
            printf("W %d\n", WritePrivateProfileStringA(section, key, value, file) ? 1 : 0);
            free(section);
            free(key);
            free(value);
            free(file);
        } else if (fields[0][0] == 'S' && count == 5) {
            size_t length = 0;
            char* key = Decode(fields[1], NULL);
            char* name = Decode(fields[2], NULL);
            char* data = Decode(fields[4], &length);
            SetValue(key, name, (DWORD)strtoul(fields[3], NULL, 10), data, length);
            free(key);
            free(name);
            free(data);
        } else if (fields[0][0] == 'Q' && count == 3) {
            char* key = Decode(fields[1], NULL);
            char* name = Decode(fields[2], NULL);
            QueryValue(key, name);
            free(key);
            free(name);
        } else if (fields[0][0] == 'V' && count == 2) {
            char* key = Decode(fields[1], NULL);
            ValueNames(key);
            free(key);
        } else if (fields[0][0] == 'D' && count == 2) {
            char* file = Decode(fields[1], NULL);
            Dump(file);
            free(file);
        } else {
            puts("?");
        }
        fflush(stdout);
    }
    fclose(script);
    return 0;
}
