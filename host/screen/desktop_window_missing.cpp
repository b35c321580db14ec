// A build without SDL2 has no desktop window.
#include "host/screen/desktop_window.h"

namespace host {

bool DesktopWindowAvailable() { return false; }

std::unique_ptr<Person> MakeDesktopWindowPerson(const std::string&, std::string* error) {
    *error = "the desktop window is not available: this quarn-uninstall was built without SDL2";
    return nullptr;
}

void ShowDesktopMessage(const std::string&) {}

}  // namespace host
