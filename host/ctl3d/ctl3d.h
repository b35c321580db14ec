// The three-dimensional control library: when the machine's System
// directory holds CTL3D.DLL or CTL3DV2.DLL, LoadLibrary finds a module of
// that name with Ctl3dRegister, Ctl3dAutoSubclass and Ctl3dUnregister; once
// a program has registered and subclassed, dialogs and their controls are
// drawn with the grey face and sunken edges of the 3-D look.
#ifndef QUARN_HOST_CTL3D_CTL3D_H
#define QUARN_HOST_CTL3D_CTL3D_H

namespace host {

// Lets LoadLibrary find the library's files on the machine (the session
// does this at every reset).
void OfferCtl3dLibrary();

}  // namespace host

#endif
