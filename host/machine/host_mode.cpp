// The host mode: which Windows, on which DOS, the program finds.
#include "host/api/win16.h"
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"

namespace host {

bool ParseHostMode(const std::string& name, HostMode* mode) {
    for (HostMode candidate : {HostMode::Win31, HostMode::WinNT, HostMode::Win95}) {
        if (name == HostModeName(candidate)) {
            *mode = candidate;
            return true;
        }
    }
    return false;
}

const char* HostModeName(HostMode mode) {
    switch (mode) {
        case HostMode::Win31: return "win31";
        case HostMode::WinNT: return "winnt";
        case HostMode::Win95: return "win95";
    }
    return "win95";
}

uint32_t Machine::Version() const {
    // Windows 3.10 on DOS 6.22; 3.10 in the NT virtual DOS machine, which
    // calls itself DOS 5.0; 3.95 on the DOS 7.0 underneath Windows 95.
    switch (state_->hostMode) {
        case HostMode::Win31: return 0x06160A03;
        case HostMode::WinNT: return 0x05000A03;
        case HostMode::Win95: return 0x07005F03;
    }
    return 0x07005F03;
}

uint32_t Machine::WinFlags() const {
    const uint32_t enhanced486 = WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87;
    return state_->hostMode == HostMode::WinNT ? enhanced486 | WF_WINNT : enhanced486;
}

std::string Machine::WindowsDirectory() const { return "C:\\WINDOWS"; }

std::string Machine::SystemDirectory() const {
    return state_->hostMode == HostMode::WinNT ? "C:\\WINDOWS\\SYSTEM32" : "C:\\WINDOWS\\SYSTEM";
}

}  // namespace host
