/*
 * Puts a provider in place that answers for CTL3D and CTL3DV2 when the machine holds the DLL's
 * file, and backs the module with functions of the host. Those functions switch one look setting
 * on or off.
 */
#include "host/ctl3d/ctl3d.h"

#include <string>

#include "host/kernel/modules.h"
#include "host/machine/machine.h"
#include "host/user/window_table.h"
#include "win16.h"

namespace host {

namespace {

BOOL Ctl3dRegister(HINSTANCE instance) { return instance != 0 ? TRUE : FALSE; }

BOOL Ctl3dAutoSubclass(HINSTANCE instance) {
    if (instance == 0) return FALSE;
    SetThreeDimensionalLook(true);
    // Window 0 stands for all windows, so those already on screen are redrawn in the new look.
    InvalidateRect(0, nullptr, TRUE);
    return TRUE;
}

BOOL Ctl3dUnregister(HINSTANCE) {
    SetThreeDimensionalLook(false);
    return TRUE;
}

bool ProvideCtl3d(const char* moduleName) {
    std::string name = moduleName;
    if (name != "CTL3D" && name != "CTL3DV2") return false;
    Machine* machine = CurrentMachine();
    if (machine == nullptr) return false;
    Resolved file;
    // The file only has to exist and not be a directory; its contents are not read here, so an
    // empty file is enough.
    if (machine->Resolve(machine->SystemDirectory() + "\\" + name + ".DLL", NameMatch::Win32, &file) != kOk ||
        !file.exists || (file.entry.attributes & kAttrDirectory) != 0)
        return false;
    SetExport(moduleName, "Ctl3dRegister", ToFarProc(Ctl3dRegister));
    SetExport(moduleName, "Ctl3dAutoSubclass", ToFarProc(Ctl3dAutoSubclass));
    SetExport(moduleName, "Ctl3dUnregister", ToFarProc(Ctl3dUnregister));
    return true;
}

}  // namespace

void OfferCtl3dLibrary() { SetLibraryFileProvider(ProvideCtl3d); }

}  // namespace host
