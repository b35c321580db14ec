// What the standard controls draw with: the colours they share, solid fills
// and frames, bevels, the focus mark, clipped text and labels without their
// mnemonic marks.
#ifndef QUARN_HOST_USER_CONTROL_DRAWING_H
#define QUARN_HOST_USER_CONTROL_DRAWING_H

#include <string>

#include "host/user/window_table.h"

namespace host {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kHighlight = RGB(0, 0, 128);
inline constexpr COLORREF kGrayText = RGB(128, 128, 128);

// The face a dialog's controls stand on: button face in the 3-D look,
// window colour without it.
COLORREF DialogColour();

void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
void FrameSolid(HDC dc, const RECT& r, COLORREF colour);
// Lines raised (light above and left, dark below and right) or, with the
// colours swapped, sunk.
void Bevel(HDC dc, const RECT& r, COLORREF light, COLORREF dark);
// A dotted focus rectangle, also noted as the screen's focus mark for a
// presenter that cannot show a dotted line.
void FocusMark(HDC dc, const RECT& r);
// Text in `fg` on `bg` at (x, y), clipped to `clip` when one is given.
void TextAt(HDC dc, int x, int y, const std::string& text, COLORREF fg, COLORREF bg, const RECT* clip);
// Text without the '&' marks of mnemonics ("&&" is one '&').
std::string WithoutMnemonics(const std::string& text);

RECT ClientOf(HWND window);
// Tells the control's parent of `code` through WM_COMMAND, as controls do.
void NotifyParent(WindowRecord& record, int code);

}  // namespace host

#endif
