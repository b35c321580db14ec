// Every dialog, when it opens, centres itself on the display whose size the
// backdrop's paint stored, keeping its size.
#ifndef QUARN_UI_CENTRE_H
#define QUARN_UI_CENTRE_H

#include "win16.h"

void CentreDialog(HWND dialog);

#endif
