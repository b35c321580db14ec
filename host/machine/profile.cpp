// The host profile: which Windows, on which DOS, the program finds.
#include "host/api/win16.h"
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"

namespace host {

bool ParseProfile(const std::string& name, Profile* profile) {
    for (Profile candidate : {Profile::Win31, Profile::WinNT, Profile::Win95}) {
        if (name == ProfileName(candidate)) {
            *profile = candidate;
            return true;
        }
    }
    return false;
}

const char* ProfileName(Profile profile) {
    switch (profile) {
        case Profile::Win31: return "win31";
        case Profile::WinNT: return "winnt";
        case Profile::Win95: return "win95";
    }
    return "win95";
}

uint32_t Machine::Version() const {
    // Windows 3.10 on DOS 6.22; 3.10 in the NT virtual DOS machine, which
    // calls itself DOS 5.0; 3.95 on the DOS 7.0 underneath Windows 95.
    switch (state_->profile) {
        case Profile::Win31: return 0x06160A03;
        case Profile::WinNT: return 0x05000A03;
        case Profile::Win95: return 0x07005F03;
    }
    return 0x07005F03;
}

uint32_t Machine::WinFlags() const {
    const uint32_t enhanced486 = WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87;
    return state_->profile == Profile::WinNT ? enhanced486 | WF_WINNT : enhanced486;
}

std::string Machine::WindowsDirectory() const { return "C:\\WINDOWS"; }

std::string Machine::SystemDirectory() const {
    return state_->profile == Profile::WinNT ? "C:\\WINDOWS\\SYSTEM32" : "C:\\WINDOWS\\SYSTEM";
}

}  // namespace host
