// List boxes with single or multiple selection, sorted or in the order
// given, with a horizontal extent and scroll bars.
#include <algorithm>
#include <string>

#include "host/gdi/device_context.h"
#include "host/user/control_drawing.h"
#include "host/user/window_table.h"

namespace host {

namespace {

constexpr int kLineHeight = kCellHeight;
constexpr int kScrollBar = 16;
constexpr DWORD kDoubleClickTime = 500;  // milliseconds, as the host's default

// Worked out afresh from the window's size, style and lines; a copy taken before these change must
// not be used afterwards.
struct ListLayout {
    RECT lines;  // where lines show
    int firstTop = 0;  // the first line's top (-7..8): on a row of cells, as text stands
    bool vertical = false, horizontal = false;
    int rows = 1;
};

// How far from the top of the window's client area the nearest row of cells
// of the screen begins: the lines are moved there, with their text.
int ToNearestCellRow(const WindowRecord& record) {
    int top = ClientScreenRect(record).top;
    return NearestCellEdge(top, kCellHeight) - top;
}

ListLayout Layout(const WindowRecord& record) {
    ListLayout layout;
    RECT r = ClientOf(record.handle);
    const ListBoxState& list = *record.listBox;
    int width = r.right, height = r.bottom;
    layout.firstTop = ToNearestCellRow(record);
    // Each bar takes room from the other's direction, so a second pass looks again. With both
    // scroll styles, a width of 200, an extent of 190 and too many lines, the first pass adds the
    // vertical bar; the second has 184 left and adds the horizontal one too. Less room never
    // removes a bar, so two passes settle it.
    for (int pass = 0; pass < 2; pass++) {
        int usableWidth = width - (layout.vertical ? kScrollBar : 0);
        int usableHeight = height - (layout.horizontal ? kScrollBar : 0);
        layout.rows = std::max(usableHeight / kLineHeight, 1);
        layout.vertical = (record.style & WS_VSCROLL) != 0 && static_cast<int>(list.lines.size()) > layout.rows;
        layout.horizontal = (record.style & WS_HSCROLL) != 0 && list.horizontalExtent > usableWidth;
    }
    layout.lines = RECT{0, 0, width - (layout.vertical ? kScrollBar : 0), height - (layout.horizontal ? kScrollBar : 0)};
    // The second pass may have added the horizontal bar after counting rows, so they are counted
    // again from the final area. One row is the least, which keeps paging moving.
    layout.rows = std::max((layout.lines.bottom - layout.lines.top) / kLineHeight, 1);
    return layout;
}

// Brings the scroll positions and the caret back into range after lines, extent or size may have
// changed. With 30 lines and 8 rows top can be at most 22, so the last page is full. An empty list
// gets top and caret 0, so the caret may name a line that does not exist.
void Clamp(WindowRecord& record) {
    ListBoxState& list = *record.listBox;
    ListLayout layout = Layout(record);
    int count = static_cast<int>(list.lines.size());
    list.top = std::clamp(list.top, 0, std::max(count - layout.rows, 0));
    int room = layout.lines.right - layout.lines.left;
    list.horizontalOffset = std::clamp(list.horizontalOffset, 0, std::max(list.horizontalExtent - room, 0));
    list.caret = std::clamp(list.caret, 0, std::max(count - 1, 0));
}

// Scrolls the least that brings the caret's line into view: with 8 rows and top at 0, a caret at 8
// moves top to 1. It does not repaint; callers do that.
void ShowCaret(WindowRecord& record) {
    ListBoxState& list = *record.listBox;
    ListLayout layout = Layout(record);
    if (list.caret < list.top) list.top = list.caret;
    if (list.caret >= list.top + layout.rows) list.top = list.caret - layout.rows + 1;
    Clamp(record);
}

void PaintScrollBar(HDC dc, const RECT& r, bool vertical, int position, int range, int page) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    FillSolid(dc, r.left, r.top, r.right, r.bottom, RGB(224, 224, 224));
    FrameSolid(dc, r, kBlack);
    RECT first = vertical ? RECT{r.left, r.top, r.right, r.top + kScrollBar}
                          : RECT{r.left, r.top, r.left + kScrollBar, r.bottom};
    RECT last = vertical ? RECT{r.left, r.bottom - kScrollBar, r.right, r.bottom}
                         : RECT{r.right - kScrollBar, r.top, r.right, r.bottom};
    for (const RECT& arrow : {first, last}) {
        FillSolid(dc, arrow.left, arrow.top, arrow.right, arrow.bottom, face);
        FrameSolid(dc, arrow, kBlack);
    }
    TextAt(dc, first.left + 4, first.top, vertical ? "^" : "<", kBlack, face, &first);
    TextAt(dc, last.left + 4, last.top, vertical ? "v" : ">", kBlack, face, &last);
    int track = vertical ? (last.top - first.bottom) : (last.left - first.right);
    if (range <= 0 || track <= 4) return;
    // The thumb's share of the track is the visible share of the whole, and range is the furthest
    // position. A track of 100 with page 10 and range 30 gives 25; position 15 then puts it 75 *
    // 15 / 30 = 37 pixels along, and position 30 at the very end.
    int thumb = std::clamp(track * page / (range + page), 8, track);
    int offset = (track - thumb) * position / range;
    RECT box = vertical ? RECT{r.left, first.bottom + offset, r.right, first.bottom + offset + thumb}
                        : RECT{first.right + offset, r.top, first.right + offset + thumb, r.bottom};
    FillSolid(dc, box.left, box.top, box.right, box.bottom, face);
    FrameSolid(dc, box, kBlack);
}

void PaintList(HDC dc, WindowRecord& record) {
    ListBoxState& list = *record.listBox;
    ListLayout layout = Layout(record);
    RECT area = layout.lines;
    // WM_ERASEBKGND draws nothing, so this fill also has to cover the strips above the first line
    // and below the last.
    FillSolid(dc, area.left, area.top, area.right, area.bottom, GetSysColor(COLOR_WINDOW));
    int count = static_cast<int>(list.lines.size());
    for (int row = 0; row < layout.rows && list.top + row < count; row++) {
        int index = list.top + row;
        int lineTop = area.top + layout.firstTop + row * kLineHeight;
        // The fill is cut to the area, but the text keeps the uncut lineTop so that it stays on
        // its cell row. With firstTop at -4 the first line's text starts at -4 and its rectangle
        // at 0.
        RECT line{area.left, std::max<int>(lineTop, area.top), area.right,
                  std::min<int>(lineTop + kLineHeight, area.bottom)};
        bool selected = list.selected[static_cast<size_t>(index)];
        COLORREF bg = selected ? kHighlight : GetSysColor(COLOR_WINDOW);
        FillSolid(dc, line.left, line.top, line.right, line.bottom, bg);
        TextAt(dc, 2 - list.horizontalOffset, lineTop, list.lines[static_cast<size_t>(index)],
             selected ? kWhite : GetSysColor(COLOR_WINDOWTEXT), bg, &line);
        if (GetFocus() == record.handle && index == list.caret) FocusMark(dc, line);
    }
    RECT client = ClientOf(record.handle);
    // The ranges given to both bars are the same limits Clamp uses, so the thumb reaches the end
    // exactly when the list does.
    if (layout.vertical)
        PaintScrollBar(dc, RECT{area.right, 0, client.right, area.bottom}, true, list.top,
                       std::max(count - layout.rows, 0), layout.rows);
    if (layout.horizontal)
        PaintScrollBar(dc, RECT{0, area.bottom, area.right, client.bottom}, false, list.horizontalOffset,
                       std::max(list.horizontalExtent - (area.right - area.left), 0), area.right - area.left);
    if (layout.vertical && layout.horizontal)
        FillSolid(dc, area.right, area.bottom, client.right, client.bottom, GetSysColor(COLOR_BTNFACE));
}

void Scroll(WindowRecord& record, bool vertical, int request) {
    ListBoxState& list = *record.listBox;
    ListLayout layout = Layout(record);
    int page = vertical ? layout.rows : std::max(layout.lines.right - layout.lines.left - kCellWidth, kCellWidth);
    int step = vertical ? 1 : kCellWidth;
    int& position = vertical ? list.top : list.horizontalOffset;
    // The horizontal requests such as SB_LINELEFT share the values of the vertical ones, so one
    // switch serves both bars.
    switch (request) {
    case SB_LINEUP: position -= step; break;
    case SB_LINEDOWN: position += step; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = 1 << 20; break;
    default: break;
    }
    Clamp(record);
    InvalidateRect(record.handle, nullptr, FALSE);
}

bool Multiple(const WindowRecord& record) { return (record.style & LBS_MULTIPLESEL) != 0; }

// Makes a line the caret and, in a single-selection list, the one selected line. In a multiple
// list a true toggle flips the line and a false one leaves the selection alone. An index outside
// the list, as Space gives in an empty one, changes nothing.
void Choose(WindowRecord& record, int index, bool toggle) {
    ListBoxState& list = *record.listBox;
    if (index < 0 || index >= static_cast<int>(list.lines.size())) return;
    list.caret = index;
    if (Multiple(record)) {
        if (toggle) list.selected[static_cast<size_t>(index)] = !list.selected[static_cast<size_t>(index)];
    } else {
        std::fill(list.selected.begin(), list.selected.end(), false);
        list.selected[static_cast<size_t>(index)] = true;
    }
    ShowCaret(record);
    InvalidateRect(record.handle, nullptr, FALSE);
    // Told last, so that a parent asking for the selection gets the new one. LB_SETCURSEL and
    // LB_SETSEL do not come through here and so send no notice.
    if ((record.style & LBS_NOTIFY) != 0 && (toggle || !Multiple(record))) NotifyParent(record, LBN_SELCHANGE);
}

// Answers the LB_ messages and returns -2 for others, which tells ListBoxWindowProc to go on; -2
// must therefore stay distinct from LB_ERR and from real results. count is taken before a change,
// so LB_DELETESTRING returns count - 1 as the lines left.
LRESULT ListMessage(WindowRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxState& list = *record.listBox;
    int count = static_cast<int>(list.lines.size());
    auto repaint = [&] {
        Clamp(record);
        InvalidateRect(record.handle, nullptr, FALSE);
    };
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::string line = text != nullptr ? text : "";
        int at = count;
        if (message == LB_INSERTSTRING) {
            // The index is a signed 16-bit value: 0xFFFF is -1, which appends, as does an index
            // past the end.
            int asked = static_cast<int>(static_cast<short>(wParam));
            at = asked < 0 || asked > count ? count : asked;
        } else if ((record.style & LBS_SORT) != 0) {
            // The place is after lines that compare equal, so these keep the order they came in.
            // Adding "b" to "a", "b", "c" gives 2.
            at = 0;
            while (at < count && lstrcmpi(list.lines[static_cast<size_t>(at)].c_str(), line.c_str()) <= 0) at++;
        }
        // lines and selected run in parallel; an insertion or removal has to change both at the
        // same place, or selections move to other lines.
        list.lines.insert(list.lines.begin() + at, line);
        list.selected.insert(list.selected.begin() + at, false);
        repaint();
        return at;
    }
    case LB_DELETESTRING: {
        int index = static_cast<int>(static_cast<short>(wParam));
        if (index < 0 || index >= count) return LB_ERR;
        list.lines.erase(list.lines.begin() + index);
        list.selected.erase(list.selected.begin() + index);
        repaint();
        return count - 1;
    }
    case LB_RESETCONTENT:
        list.lines.clear();
        list.selected.clear();
        list.top = list.caret = 0;
        repaint();
        return 0;
    case LB_SETSEL: {
        if (!Multiple(record)) return LB_ERR;
        int index = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        bool on = wParam != 0;
        if (index == -1) std::fill(list.selected.begin(), list.selected.end(), on);
        else if (index >= 0 && index < count) list.selected[static_cast<size_t>(index)] = on;
        else return LB_ERR;
        repaint();
        return 0;
    }
    case LB_GETSEL: {
        int index = static_cast<int>(static_cast<short>(wParam));
        if (index < 0 || index >= count) return LB_ERR;
        return list.selected[static_cast<size_t>(index)] ? 1 : 0;
    }
    case LB_SETCURSEL: {
        if (Multiple(record)) return LB_ERR;
        int index = static_cast<int>(static_cast<short>(wParam));
        std::fill(list.selected.begin(), list.selected.end(), false);
        // The old selection is already gone by now, so -1 serves to clear it, though the result is
        // LB_ERR.
        if (index < 0 || index >= count) {
            repaint();
            return LB_ERR;
        }
        list.selected[static_cast<size_t>(index)] = true;
        list.caret = index;
        ShowCaret(record);
        repaint();
        return index;
    }
    case LB_GETCURSEL:
        // A multiple list reports its caret, selected or not, and so 0 when empty.
        if (Multiple(record)) return list.caret;
        for (int i = 0; i < count; i++) {
            if (list.selected[static_cast<size_t>(i)]) return i;
        }
        return LB_ERR;
    case LB_GETTEXT: {
        int index = static_cast<int>(static_cast<short>(wParam));
        char* buffer = reinterpret_cast<char*>(lParam);
        if (index < 0 || index >= count || buffer == nullptr) return LB_ERR;
        // The message carries no buffer size: the caller must have room for the LB_GETTEXTLEN
        // length and a closing zero.
        lstrcpy(buffer, list.lines[static_cast<size_t>(index)].c_str());
        return static_cast<LRESULT>(list.lines[static_cast<size_t>(index)].size());
    }
    case LB_GETTEXTLEN: {
        int index = static_cast<int>(static_cast<short>(wParam));
        if (index < 0 || index >= count) return LB_ERR;
        return static_cast<LRESULT>(list.lines[static_cast<size_t>(index)].size());
    }
    case LB_GETCOUNT:
        return count;
    case LB_GETTOPINDEX:
        return list.top;
    case LB_SETTOPINDEX:
        list.top = static_cast<int>(static_cast<short>(wParam));
        repaint();
        return 0;
    case LB_GETSELCOUNT:
        if (!Multiple(record)) return LB_ERR;
        return static_cast<LRESULT>(std::count(list.selected.begin(), list.selected.end(), true));
    case LB_SETHORIZONTALEXTENT:
        list.horizontalExtent = static_cast<int>(static_cast<WORD>(wParam));
        repaint();
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return list.horizontalExtent;
    case LB_SETCARETINDEX:
        list.caret = static_cast<int>(static_cast<short>(wParam));
        ShowCaret(record);
        repaint();
        return 0;
    case LB_GETCARETINDEX:
        return list.caret;
    default:
        return -2;  // not a list box message
    }
}

void ListClick(WindowRecord& record, int x, int y) {
    ListLayout layout = Layout(record);
    RECT client = ClientOf(record.handle);
    if (layout.vertical && x >= layout.lines.right && y < layout.lines.bottom) {
        // The bar answers by position, not by where its thumb is: in an area 200 high, y below 16
        // is a line up, from 184 a line down, and between them a page up above 100 and a page down
        // from there.
        int request = y < kScrollBar ? SB_LINEUP
                      : y >= layout.lines.bottom - kScrollBar ? SB_LINEDOWN
                      : y < layout.lines.bottom / 2           ? SB_PAGEUP
                                                              : SB_PAGEDOWN;
        Scroll(record, true, request);
        return;
    }
    if (layout.horizontal && y >= layout.lines.bottom && x < layout.lines.right) {
        int request = x < kScrollBar ? SB_LINELEFT
                      : x >= layout.lines.right - kScrollBar ? SB_LINERIGHT
                      : x < layout.lines.right / 2           ? SB_PAGELEFT
                                                             : SB_PAGERIGHT;
        Scroll(record, false, request);
        return;
    }
    if (x >= client.right || y >= layout.lines.bottom) return;
    ListBoxState& list = *record.listBox;
    // A positive firstTop leaves a strip above the first line; a click there counts as the first
    // visible line instead of giving a negative row.
    int line = list.top + std::max(y - layout.firstTop, 0) / kLineHeight;
    if (line >= static_cast<int>(list.lines.size())) return;
    // A second click on the same line soon after the first is a double click.
    DWORD now = GetTickCount();
    bool doubleClick = line == list.lastClickLine && now - list.lastClickTime <= kDoubleClickTime;
    // Forgetting the line after a double click makes a third quick click a first one again.
    list.lastClickLine = doubleClick ? -1 : line;
    list.lastClickTime = now;
    // In a multiple list both clicks of a pair flip the line, so a double click leaves it as it
    // was before.
    Choose(record, line, true);
    if (doubleClick && (record.style & LBS_NOTIFY) != 0) NotifyParent(record, LBN_DBLCLK);
}


}  // namespace

LRESULT ListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return 0;
    if (!record->listBox) record->listBox = std::make_unique<ListBoxState>();
    LRESULT listResult = ListMessage(*record, message, wParam, lParam);
    if (listResult != -2) return listResult;
    ListBoxState& list = *record->listBox;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintList(dc, *record);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(window);
        ListClick(*record, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(*record, message == WM_VSCROLL, static_cast<int>(wParam));
        return 0;
    case WM_KEYDOWN: {
        ListLayout layout = Layout(*record);
        int count = static_cast<int>(list.lines.size());
        int caret = list.caret;
        switch (wParam) {
        case VK_UP: caret--; break;
        case VK_DOWN: caret++; break;
        case VK_PRIOR: caret -= layout.rows; break;
        case VK_NEXT: caret += layout.rows; break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = count - 1; break;
        case VK_LEFT: Scroll(*record, false, SB_LINELEFT); return 0;
        case VK_RIGHT: Scroll(*record, false, SB_LINERIGHT); return 0;
        case VK_SPACE:
            if (Multiple(*record)) Choose(*record, list.caret, true);
            return 0;
        default: return 0;
        }
        // With no lines the upper bound below would be -1, which std::clamp does not allow.
        if (count == 0) return 0;
        caret = std::clamp(caret, 0, count - 1);
        // In a multiple list these keys move just the caret, and Space flips the line there. In a
        // single list the selection goes along, and a parent that asked for notices gets one even
        // if the line stays the same.
        if (Multiple(*record)) {
            list.caret = caret;
            ShowCaret(*record);
            InvalidateRect(window, nullptr, FALSE);
        } else {
            Choose(*record, caret, false);
        }
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // PaintList draws the focus mark only while the list has the focus, so gaining or losing
        // it needs a repaint.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace host
