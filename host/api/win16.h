// The platform API that the uninstaller is written against: the types,
// constants and functions of the 16-bit Windows host (KERNEL, USER, GDI,
// COMMDLG, DDEML, the DOS run-time services) as this platform provides them.
//
// Written for this platform from what the program relies on. Differences
// from a 16-bit host that the program can see:
//  - pointers are the process's own (there are no near and far pointers), so
//    WPARAM, LPARAM and LRESULT are wide enough to carry one;
//  - structures that hold pointers (OPENFILENAME, WNDCLASS, MSG) have the
//    process's layout; structures without pointers (OFSTRUCT, find_t,
//    WIN32_FIND_DATAA) keep their 16-bit host byte layout;
//  - resources are described by RESOURCE_ENTRY tables (see the end of this
//    file) instead of being compiled into an executable image.
#ifndef QUARN_HOST_API_WIN16_H
#define QUARN_HOST_API_WIN16_H

#include <stddef.h>
#include <stdint.h>
#include <stdarg.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------- types

#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK
#define CONST const

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint64_t DWORDLONG;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL 0
#endif

// Handles are small numbers handed out by the platform, 0 meaning none.
typedef WORD HANDLE;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HWND;
typedef HANDLE HGLOBAL;
typedef HANDLE HRSRC;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HMENU;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBRUSH;
typedef HANDLE HFONT;
typedef HANDLE HRGN;
typedef int HFILE;

#define HFILE_ERROR ((HFILE)-1)
#define HINSTANCE_ERROR 32

#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

typedef struct tagPOINT {
    int x;
    int y;
} POINT, *LPPOINT;

typedef struct tagRECT {
    int left;
    int top;
    int right;
    int bottom;
} RECT, *LPRECT;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);
// Procedure addresses are cast to their real type before a call; this type
// converts to any function type without a warning.
typedef void (*FARPROC)(void);

// ---------------------------------------------------------------- KERNEL

// Text. lstrcpy and lstrcat are unbounded, as on the host; lstrcpyn and
// lstrcatn never write more than `size` bytes, terminator included, and
// always terminate a destination of at least one byte.
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size);
LPSTR lstrcatn(LPSTR dest, LPCSTR src, int size);
int lstrlen(LPCSTR text);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);

// Formatting: %s (NULL prints "(null)"), %c, %d, %i, %u, %x, %X, each also
// with 'l' (a LONG or DWORD); the flags '-', '0' and '#' (0x before hex
// digits), a width and a precision (the most characters of a %s, the fewest
// characters of a number); %% is a percent sign. wsprintf writes at most
// 1024 bytes (the host's limit); wnsprintf at most `size`. Both terminate
// and return the number of characters written, terminator not counted.
int wsprintf(LPSTR dest, LPCSTR format, ...);
int wvsprintf(LPSTR dest, LPCSTR format, va_list args);
int wnsprintf(LPSTR dest, int size, LPCSTR format, ...);
int wvnsprintf(LPSTR dest, int size, LPCSTR format, va_list args);

// Memory.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
DWORD GlobalSize(HGLOBAL memory);

// Resources.
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
BOOL FreeResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// Modules.
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
UINT SetErrorMode(UINT mode);
HINSTANCE LoadLibrary(LPCSTR name);
void FreeLibrary(HINSTANCE module);
FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);
HMODULE GetModuleHandle(LPCSTR name);

// Debugging: the text goes to the debugger, here the platform's trace, as
// one line.
void OutputDebugString(LPCSTR text);

// Version and directories.
#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_ENHANCED 0x0020
#define WF_80x87 0x0400
#define WF_WINNT 0x4000
DWORD GetVersion(void);
DWORD GetWinFlags(void);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);

// Profile (INI) files. A file name without a directory lies in the Windows
// directory; a NULL file is WIN.INI. Reading: a NULL section gives the names
// of all sections, a NULL key the names of the section's keys, each ended by
// a NUL, with one NUL more at the end. Writing: a NULL value deletes the key,
// a NULL key the whole section; a NULL section writes nothing (FALSE).
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                            LPSTR buffer, int size, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value,
                               LPCSTR file);
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                     LPSTR buffer, int size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// Files.
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_EXIST 0x4000
#define READ 0
#define WRITE 1
#define READ_WRITE 2
#define OFS_MAXPATHNAME 128

#pragma pack(push, 1)
typedef struct tagOFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT;
#pragma pack(pop)

HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);
HFILE _lopen(LPCSTR path, int mode);
UINT _lread(HFILE file, LPVOID buffer, UINT count);
UINT _lwrite(HFILE file, LPCSTR buffer, UINT count);
HFILE _lclose(HFILE file);

// ---------------------------------------------------------------- DOS services

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

// DOS error codes returned by the services below.
#define DOSERR_INVALID_FUNCTION 1
#define DOSERR_FILE_NOT_FOUND 2
#define DOSERR_PATH_NOT_FOUND 3
#define DOSERR_ACCESS_DENIED 5
#define DOSERR_INVALID_DRIVE 15
#define DOSERR_CURRENT_DIRECTORY 16
#define DOSERR_NO_MORE_FILES 18
#define DOSERR_DUPLICATE_NAME 52

// The DOS find block, 43 bytes: 21 bytes that carry the search from one call
// to the next, then the entry found.
#pragma pack(push, 1)
struct find_t {
    char reserved[21];
    BYTE attrib;
    WORD wr_time;
    WORD wr_date;
    DWORD size;
    char name[13];
};
#pragma pack(pop)

// Each returns 0 on success or a DOS error code. Paths are given in their
// 8.3 form; a component that is not an 8.3 name is not found.
unsigned _dos_findfirst(LPCSTR pattern, unsigned attributes, struct find_t* block);
unsigned _dos_findnext(struct find_t* block);
unsigned _dos_getfileattr(LPCSTR path, unsigned* attributes);
unsigned _dos_setfileattr(LPCSTR path, unsigned attributes);
unsigned _dos_rmdir(LPCSTR path);
unsigned _dos_chdir(LPCSTR path);
// Current drive: 1 is A:, 3 is C:.
void _dos_getdrive(unsigned* drive);
// Current directory of a drive (0 the current one, 1 A:, ...) as "C:\DIR",
// in its 8.3 form. DOSERR_INVALID_DRIVE for a drive that is not there;
// DOSERR_INVALID_FUNCTION, with an empty buffer, when it does not fit.
unsigned _dos_getdcwd(unsigned drive, LPSTR buffer, unsigned size);

// ---------------------------------------------------------------- generic thunks

// The 16-bit KERNEL's bridge to 32-bit modules. Module handles and procedure
// addresses are 32-bit values; 0 means failure.
DWORD LoadLibraryEx32W(LPCSTR name, DWORD file, DWORD flags);
DWORD GetProcAddress32W(DWORD module, LPCSTR name);
BOOL FreeLibrary32W(DWORD module);
// CallProc32W takes the N parameters of the 32-bit function in declaration
// order, then the procedure address, the address-conversion mask (bit 0 for
// the last parameter; a set bit marks an address) and N. A 16-bit host
// finds N at the top of its Pascal-convention stack; this platform has no
// such convention, so the same arguments, in the same order, come as an
// array with its length (N + 3). An address parameter carries the program's
// own pointer, so every parameter is a DWORD_PTR.
typedef uintptr_t DWORD_PTR;
DWORD CallProc32W(const DWORD_PTR* arguments, int argumentCount);
typedef DWORD (*CALLPROC32W)(const DWORD_PTR*, int);
typedef DWORD (*LOADLIBRARYEX32W)(LPCSTR, DWORD, DWORD);
typedef DWORD (*GETPROCADDRESS32W)(DWORD, LPCSTR);
typedef BOOL (*FREELIBRARY32W)(DWORD);

#define INVALID_HANDLE_VALUE ((DWORD)0xFFFFFFFF)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define MAX_PATH 260

#pragma pack(push, 1)
typedef struct tagFILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

// The Win32 find data, 318 bytes.
typedef struct tagWIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
} WIN32_FIND_DATAA;
#pragma pack(pop)

// ---------------------------------------------------------------- registry

// Registry keys are 32-bit values; the roots have the same values on the
// 16-bit and the 32-bit side (SHELL also takes Windows 3.1's 1 for the
// classes root).
typedef DWORD HKEY;
#define HKEY_CLASSES_ROOT ((HKEY)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)0x80000002)
#define HKEY_USERS ((HKEY)0x80000003)
#define KEY_ALL_ACCESS 0x000F003F
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259

// SHELL's 16-bit registration database: one unnamed text value per key,
// below HKEY_CLASSES_ROOT. Results are the database's own codes.
#define ERROR_BADDB 1
#define ERROR_BADKEY 2
#define ERROR_CANTOPEN 3
#define ERROR_CANTREAD 4
#define ERROR_CANTWRITE 5
#define ERROR_OUTOFMEMORY 6
#define ERROR_INVALID_PARAMETER 7
LONG RegDeleteKey(HKEY key, LPCSTR subKey);
LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize);
LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, LONG* dataSize);
LONG RegOpenKey(HKEY key, LPCSTR subKey, HKEY* result);
LONG RegCloseKey(HKEY key);
// ERROR_NO_MORE_ITEMS past the last subkey; ERROR_MORE_DATA for a name that
// does not fit `size` bytes.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size);

// ---------------------------------------------------------------- USER

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_USER 0x0400

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define CW_USEDEFAULT ((int)0x8000)

// Dialog and control styles.
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_GROUPBOX 0x07L
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_BLACKRECT 0x04L
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// Window classes.
typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS;

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

BOOL RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);

// Windows.
HWND CreateWindow(LPCSTR className, LPCSTR text, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu,
                  HINSTANCE instance, LPVOID creationData);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
void SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
BOOL ShowWindow(HWND window, int command);
void UpdateWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The message queue.
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
void PostQuitMessage(int exitCode);

// System colours.
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
DWORD GetSysColor(int index);

// Message boxes.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONINFORMATION 0x0040
#define MB_TYPEMASK 0x000F
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// More window messages. WM_COMMAND has the 16-bit host's packing: wParam is
// the command id, LOWORD(lParam) the control's window and HIWORD(lParam)
// the notification code.
#define WM_CTLCOLOR 0x0019
#define WM_SETCURSOR 0x0020
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDBLCLK 0x0203

// System commands (WM_SYSCOMMAND's wParam).
#define SC_CLOSE 0xF060

// Virtual keys (WM_KEYDOWN's wParam).
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F4 0x73
// Negative (high bit set) while the key is down.
int GetKeyState(int virtualKey);

// Scroll bar requests (WM_HSCROLL and WM_VSCROLL's wParam).
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_LINELEFT 0
#define SB_LINERIGHT 1
#define SB_PAGELEFT 2
#define SB_PAGERIGHT 3

// Window geometry and z-order. Rectangles are in pixels; a window's
// rectangle is in screen coordinates, its client rectangle starts at 0,0.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
void GetWindowRect(HWND window, RECT* rect);
void GetClientRect(HWND window, RECT* rect);
void ScreenToClient(HWND window, POINT* point);
void ClientToScreen(HWND window, POINT* point);
void MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height,
                  UINT flags);
HWND GetParent(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus(void);
HWND GetActiveWindow(void);
HWND SetActiveWindow(HWND window);
int GetDlgCtrlID(HWND window);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFRAME 32
#define SM_CYFRAME 33
int GetSystemMetrics(int index);

// Painting. The update region of a window collects what needs painting;
// BeginPaint hands out a context clipped to it and validates it.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void InvalidateRgn(HWND window, HRGN region, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Timers: WM_TIMER (wParam the id) goes to the window, or the procedure is
// called, once a period has passed and nothing else is queued.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT id);
// Milliseconds since the session started.
DWORD GetTickCount(void);
DWORD GetCurrentTime(void);

// Dialogs from RT_DIALOG templates.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
// Runs the dialog modally with its owner disabled; the result EndDialog
// gave, or -1 when the dialog cannot be made.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
void EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessage(HWND dialog, MSG* message);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Buttons.
#define BN_CLICKED 0
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

// List boxes. LB_SETSEL's lParam is the line, -1 for every line.
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_GETSELCOUNT (WM_USER + 17)
#define LB_GETHORIZONTALEXTENT (WM_USER + 20)
#define LB_SETHORIZONTALEXTENT (WM_USER + 21)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_SETCARETINDEX (WM_USER + 31)
#define LB_GETCARETINDEX (WM_USER + 32)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// ---------------------------------------------------------------- GDI

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define SYSTEM_FONT 13
HGDIOBJ GetStockObject(int object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF colour);

// Device capabilities.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define LOGPIXELSX 88
#define LOGPIXELSY 90
int GetDeviceCaps(HDC dc, int index);

// Rectangles and text, in the context's coordinates and clipped to it. The
// system font is a fixed cell of 8 by 16 pixels.
typedef struct tagSIZE {
    int cx;
    int cy;
} SIZE, *LPSIZE;
#define TRANSPARENT 1
#define OPAQUE 2
#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF SetTextColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* widths);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// Low word the width, high word the height.
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);

// ---------------------------------------------------------------- COMMDLG

typedef struct tagOFN {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPVOID lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME, *LPOPENFILENAME;

#define OFN_READONLY 0x00000001
#define OFN_HIDEREADONLY 0x00000004
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

BOOL GetOpenFileName(OPENFILENAME* info);

// ---------------------------------------------------------------- DDEML

// The DDE management library, client side. Instances, string handles,
// conversations and data handles are 32-bit values, 0 meaning none or
// failure. Every transaction is synchronous: it returns when the server has
// answered or its time-out has passed.
typedef DWORD HSZ;
typedef DWORD HCONV;
typedef DWORD HDDEDATA;
typedef HDDEDATA (*PFNCALLBACK)(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                                HDDEDATA data, DWORD data1, DWORD data2);

// The conversation context (16-bit layout); DdeConnect takes NULL for the
// default one.
#pragma pack(push, 1)
typedef struct tagCONVCONTEXT {
    WORD cb;
    WORD wFlags;
    WORD wCountryID;
    short iCodePage;
    DWORD dwLangID;
    DWORD dwSecurity;
} CONVCONTEXT;
#pragma pack(pop)

#define CP_WINANSI 1004
#define CF_TEXT 1

// DdeInitialize's command and filter flags.
#define APPCLASS_STANDARD 0x00000000L
#define APPCMD_CLIENTONLY 0x00000010L
#define CBF_FAIL_SELFCONNECTIONS 0x00001000L
#define CBF_FAIL_CONNECTIONS 0x00002000L
#define CBF_FAIL_ADVISES 0x00004000L
#define CBF_FAIL_EXECUTES 0x00008000L
#define CBF_FAIL_POKES 0x00010000L
#define CBF_FAIL_REQUESTS 0x00020000L
#define CBF_FAIL_ALLSVRXACTIONS 0x0003F000L
#define CBF_SKIP_CONNECT_CONFIRMS 0x00040000L
#define CBF_SKIP_REGISTRATIONS 0x00080000L
#define CBF_SKIP_UNREGISTRATIONS 0x00100000L
#define CBF_SKIP_DISCONNECTS 0x00200000L
#define CBF_SKIP_ALLNOTIFICATIONS 0x003C0000L

// Transaction types.
#define XTYPF_NOBLOCK 0x0002
#define XTYPF_NODATA 0x0004
#define XTYPF_ACKREQ 0x0008
#define XCLASS_BOOL 0x1000
#define XCLASS_DATA 0x2000
#define XCLASS_FLAGS 0x4000
#define XCLASS_NOTIFICATION 0x8000
#define XTYP_ERROR (0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_ADVDATA (0x0010 | XCLASS_FLAGS)
#define XTYP_ADVREQ (0x0020 | XCLASS_DATA | XTYPF_NOBLOCK)
#define XTYP_ADVSTART (0x0030 | XCLASS_BOOL)
#define XTYP_ADVSTOP (0x0040 | XCLASS_NOTIFICATION)
#define XTYP_EXECUTE (0x0050 | XCLASS_FLAGS)
#define XTYP_CONNECT (0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK)
#define XTYP_CONNECT_CONFIRM (0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_XACT_COMPLETE (0x0080 | XCLASS_NOTIFICATION)
#define XTYP_POKE (0x0090 | XCLASS_FLAGS)
#define XTYP_REGISTER (0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_REQUEST (0x00B0 | XCLASS_DATA)
#define XTYP_DISCONNECT (0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_UNREGISTER (0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_WILDCONNECT (0x00E0 | XCLASS_DATA | XTYPF_NOBLOCK)
#define TIMEOUT_ASYNC 0xFFFFFFFFL

// The DDE_ flags a transaction's result holds.
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define DDE_FNOTPROCESSED 0x0000

// DdeCreateDataHandle: the program, not the transaction, frees the handle.
#define HDATA_APPOWNED 0x0001

// Error codes (DdeInitialize's result, DdeGetLastError).
#define DMLERR_NO_ERROR 0
#define DMLERR_ADVACKTIMEOUT 0x4000
#define DMLERR_BUSY 0x4001
#define DMLERR_DATAACKTIMEOUT 0x4002
#define DMLERR_DLL_NOT_INITIALIZED 0x4003
#define DMLERR_DLL_USAGE 0x4004
#define DMLERR_EXECACKTIMEOUT 0x4005
#define DMLERR_INVALIDPARAMETER 0x4006
#define DMLERR_LOW_MEMORY 0x4007
#define DMLERR_MEMORY_ERROR 0x4008
#define DMLERR_NOTPROCESSED 0x4009
#define DMLERR_NO_CONV_ESTABLISHED 0x400A
#define DMLERR_POKEACKTIMEOUT 0x400B
#define DMLERR_POSTMSG_FAILED 0x400C
#define DMLERR_REENTRANCY 0x400D
#define DMLERR_SERVER_DIED 0x400E
#define DMLERR_SYS_ERROR 0x400F
#define DMLERR_UNADVACKTIMEOUT 0x4010
#define DMLERR_UNFOUND_QUEUE_ID 0x4011

// Instances. A first call takes *instance 0 and stores the new instance;
// a call with an instance already made changes its filter flags.
UINT DdeInitialize(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD reserved);
// Ends every conversation of the instance and frees its string and data
// handles.
BOOL DdeUninitialize(DWORD instance);
// The error of the instance's last failed call, which is then forgotten.
UINT DdeGetLastError(DWORD instance);

// String handles. Texts of at most 255 characters; texts that differ only
// in letter case have the same handle, which keeps the text it was first
// made with. Each creation is matched by one free, or by DdeUninitialize.
HSZ DdeCreateStringHandle(DWORD instance, LPCSTR text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ string);
BOOL DdeKeepStringHandle(DWORD instance, HSZ string);
// Copies the text (cut to size - 1 characters) and returns its length;
// with a NULL buffer only the length.
DWORD DdeQueryString(DWORD instance, HSZ string, LPSTR buffer, DWORD size, int codePage);
// 0 for the same handle (texts equal without regard to case), else -1 or 1
// by the handles' values, which say nothing of the texts' order.
int DdeCmpStringHandles(HSZ a, HSZ b);

// Conversations. Service or topic 0 stands for any.
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, CONVCONTEXT* context);
BOOL DdeDisconnect(HCONV conversation);

// A client transaction. The data are `dataSize` bytes at `data`, or, with a
// dataSize of 0xFFFFFFFF, the data handle passed in `data`'s place, which
// the transaction frees unless it was made with HDATA_APPOWNED. A request
// returns a new data handle of the instance; the other types TRUE. 0 on
// failure, with the reason in DdeGetLastError. `result`, when not NULL,
// receives the DDE_ flags of the server's answer.
HDDEDATA DdeClientTransaction(LPBYTE data, DWORD dataSize, HCONV conversation, HSZ item, UINT format,
                              UINT type, DWORD timeout, DWORD* result);

// Data handles. DdeCreateDataHandle copies size bytes from source + offset
// (NULL source: zero bytes of that size).
HDDEDATA DdeCreateDataHandle(DWORD instance, LPBYTE source, DWORD size, DWORD offset, HSZ item,
                             UINT format, UINT command);
// Copies at most size bytes from offset and returns how many; with a NULL
// buffer the size of the data.
DWORD DdeGetData(HDDEDATA data, LPBYTE buffer, DWORD size, DWORD offset);
BOOL DdeFreeDataHandle(HDDEDATA data);

// ---------------------------------------------------------------- resources

// How a program hands its resources to the platform: a table of entries,
// ended by an entry whose type is NULL, registered for the program's
// instance before WinMain runs. LockResource gives the entry's data.
typedef struct tagRESOURCE_ENTRY {
    LPCSTR type;   // RT_STRING, RT_DIALOG, RT_ICON, RT_GROUP_ICON
    UINT id;
    LPCVOID data;  // see below for the form of each type
    DWORD size;
} RESOURCE_ENTRY;

// RT_STRING: the data is the NUL-terminated text; the size counts its
// terminator. LoadString finds the string of an id by the entry's id.

// RT_DIALOG: the data is a DIALOG_TEMPLATE; its items are DIALOG_ITEMs.
// Positions and sizes are in dialog units.
typedef struct tagDIALOG_ITEM {
    LPCSTR className;  // "BUTTON", "STATIC", "LISTBOX", "EDIT"
    LPCSTR text;       // NULL for none
    int id;            // -1 for none
    DWORD style;
    short x, y, cx, cy;
} DIALOG_ITEM;

typedef struct tagDIALOG_TEMPLATE {
    DWORD style;
    short x, y, cx, cy;
    LPCSTR caption;  // NULL for none
    WORD pointSize;
    LPCSTR faceName;
    int itemCount;
    const DIALOG_ITEM* items;
} DIALOG_TEMPLATE;

// RT_ICON: the data is an ICON_IMAGE, a 4-bit picture over the 16 standard
// colours, one row of hexadecimal digits per line of pixels, top row first.
typedef struct tagICON_IMAGE {
    int width;
    int height;
    int colours;
    const char* const* rows;
} ICON_IMAGE;

#ifdef __cplusplus
}
#endif

#endif
