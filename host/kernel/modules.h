// The platform's module table: the program's module with its resources, and
// the libraries the platform provides (KERNEL, USER, GDI, SHELL, COMMDLG,
// DDEML), each with a small table of named procedures that GetProcAddress
// finds. Internal to the platform and its tests.
//
// Module names are compared without regard to case; LoadLibrary and
// GetModuleHandle also ignore a directory and an extension, so
// "C:\WINDOWS\SYSTEM\CTL3D.DLL" names the module "CTL3D".
#ifndef QUARN_HOST_KERNEL_MODULES_H
#define QUARN_HOST_KERNEL_MODULES_H

#include "win16.h"

namespace host {

// Registers a program's resources (table ended by an entry with type NULL)
// and returns its instance handle (>= 32).
HINSTANCE RegisterProgramModule(const char* moduleName, const RESOURCE_ENTRY* resources);

// The resource of a module with this type and name, or null. Type and name
// are MAKEINTRESOURCE numbers or texts; "#102" is the number 102.
const RESOURCE_ENTRY* FindResourceEntry(HINSTANCE instance, LPCSTR type, LPCSTR name);

// Forgets every registered program, loaded resource, library change, load
// count and the error mode: the platform's libraries are as at start.
void ResetModules();

// The handle of the KERNEL module.
HMODULE KernelModule();

// Makes a library loadable or not (tests). A library unknown until now is
// made, with no procedures; one that is not loadable cannot be loaded and
// GetModuleHandle does not find it.
void SetLibraryLoadable(const char* moduleName, bool loadable);

// Adds or replaces a procedure a library exports, making the library (as
// loadable) when it is unknown; RemoveExport takes one away (tests).
void SetExport(const char* moduleName, const char* procName, FARPROC proc);
void RemoveExport(const char* moduleName, const char* procName);

// Libraries that stand for files on the machine (the 3-D control library):
// LoadLibrary asks the provider about a name that no module answers, and
// finds the module when the provider made it (with SetExport).
using LibraryFileProvider = bool (*)(const char* moduleName);
void SetLibraryFileProvider(LibraryFileProvider provider);

// LoadLibrary calls of a library not yet matched by FreeLibrary; 0 for an
// unknown library.
int LibraryLoadCount(const char* moduleName);

// The mode last given to SetErrorMode (0 at start).
UINT CurrentErrorMode();

// Any function in the FARPROC form that GetProcAddress hands out; the caller
// casts it back to its real type.
template <typename Function>
FARPROC ToFarProc(Function* function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// The procedures the platform's libraries export at start, by module.
struct ResidentExport {
    const char* moduleName;
    const char* procName;
    FARPROC proc;
};
const ResidentExport* ResidentExports(int* count);  // resident_exports.cpp

// Drops the handles of found and loaded resources (resources.cpp; called
// by ResetModules).
void ForgetResourceHandles();

}  // namespace host

#endif
