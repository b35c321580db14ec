// Dialog units on this screen. The dialog base units are 10 × 16 pixels: a
// horizontal unit is a quarter of 10 pixels (2.5) and a vertical one an
// eighth of 16 (2). The templates were laid out for a proportional font of
// about 3.2 units a character; at 2.5 pixels a unit the fixed 8-pixel cell
// takes the same 3.2 units, so their texts fit as they were meant to.
#ifndef QUARN_HOST_USER_DIALOG_UNITS_H
#define QUARN_HOST_USER_DIALOG_UNITS_H

namespace host {

constexpr int kDialogBaseX = 10;
constexpr int kDialogBaseY = 16;

// Units to pixels, rounded to the nearest pixel (halves away from zero), as
// the host maps a dialog's rectangle.
constexpr int DialogUnitsToPixelsX(int units) {
    int scaled = units * kDialogBaseX;
    return scaled >= 0 ? (scaled + 2) / 4 : -((-scaled + 2) / 4);
}
constexpr int DialogUnitsToPixelsY(int units) { return units * kDialogBaseY / 8; }

// The fewest horizontal units that hold `pixels`.
constexpr int PixelsToDialogUnitsX(int pixels) { return (pixels * 4 + kDialogBaseX - 1) / kDialogBaseX; }
constexpr int PixelsToDialogUnitsY(int pixels) { return (pixels * 8 + kDialogBaseY - 1) / kDialogBaseY; }

}  // namespace host

#endif
