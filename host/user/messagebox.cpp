#include "host/screen/person.h"
#include "host/screen/trace.h"
#include "host/user/window_table.h"
#include "win16.h"
#include <string>

namespace {

const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

const char* ButtonsName(unsigned style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return "[OK] [Cancel]";
    case MB_YESNO: return "[Yes] [No]";
    default: return "[OK]";
    }
}

// Line ends shown as \n so that one box is one trace line.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n') line += "\\n";
        else if (c != '\r') line += c;
    }
    return line;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    host::MessageBoxQuestion question;
    question.caption = caption != nullptr ? caption : "Error";
    question.text = text != nullptr ? text : "";
    question.style = style;
    // The owner is disabled while the box is up; with no window manager yet
    // there is nothing else the owner could do meanwhile.
    (void)owner;
    int answer = host::CurrentPerson().AnswerMessageBox(question);
    host::TraceEvent("message box \"" + question.caption + "\": " + OneLine(question.text) + " " +
                     ButtonsName(style) + " -> " + AnswerName(answer));
    return answer;
}

DWORD GetSysColor(int index) {
    // The standard colours of the host's default scheme.
    switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(192, 192, 192);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return RGB(192, 192, 192);
    }
}
