// The script both replayers read: one call a line, fields separated by
// spaces, every text in hexadecimal ("-" a null pointer, "." an empty
// text), answered with one line each in the same form by the MinGW program
// under Wine (replayer_probe.c) and by the replayer over our platform
// (ReplayLine). A line "= N" starts sequence N and is answered as it is.
//
//   md PATH                       CreateDirectoryA          -> md OK
//   mf PATH DATA                  a new file with DATA      -> mf OK
//   ga PATH                       GetFileAttributesA        -> ga HEXATTR
//   sa PATH HEXATTR               SetFileAttributesA        -> sa OK
//   df PATH / rd PATH             DeleteFileA / RemoveDirectoryA -> df OK
//   ff PATTERN                    FindFirstFileA..FindClose -> ff NAME/SHORT/ATTR... (sorted) or ff -
//   tr DIR                        every entry below DIR     -> tr PATH:ATTR... (sorted)
//   kc SLOT BASE PATH             RegCreateKeyExA into SLOT -> kc ERR
//   ko SLOT BASE PATH             RegOpenKeyExA into SLOT   -> ko ERR
//   kx BASE                       RegCloseKey               -> kx ERR
//   kd BASE PATH                  RegDeleteKeyA             -> kd ERR
//   vs BASE NAME TYPE DATA SIZE   RegSetValueExA            -> vs ERR
//   vq BASE NAME BUF SIZE         RegQueryValueExA          -> vq ERR TYPE SIZE BUFFER
//   ve BASE I NBUF NSIZE DBUF DSIZE  RegEnumValueA          -> ve ERR NAMEBUF NSIZE TYPE DATABUF DSIZE
//   ke BASE I NBUF NSIZE          RegEnumKeyExA             -> ke ERR NAMEBUF NSIZE
//   vd BASE NAME                  RegDeleteValueA           -> vd ERR
//   kt BASE PATH                  the key's values and subkeys, depth first -> kt ERR v0:NAME:TYPE:DATA k0:NAME ...
//   pw SECTION KEY VALUE FILE     WritePrivateProfileStringA -> pw OK
//   pr SECTION KEY DEFAULT SIZE FILE  GetPrivateProfileStringA -> pr RESULT BYTES (up to the NUL after it)
//   pd FILE                       the file's bytes          -> pd BYTES or pd -
//
// BASE is HKCR, HKCU, HKLM, HKU, #SLOT (a key opened before) or !x (a
// handle that was never opened). BUF and SIZE are "-" for a null pointer or
// a number: a buffer of that many bytes of 0xCC, a size holding that
// number. A data field is handed over followed by a NUL and 0xCC, so a
// size one short of it leaves out a terminator. Type and buffers are shown
// whole, the bytes a call did not write as 0xCC.
#ifndef QUARN_TESTS_WINE_REPLAY_SCRIPT_H
#define QUARN_TESTS_WINE_REPLAY_SCRIPT_H

#include <string>
#include <vector>

namespace wine_check {

// Fresh slots and searches, for a new run.
void ResetReplay();

// Replays one script line over the platform's current machine; its answer.
std::string ReplayLine(const std::string& line);

// The script's field form of a text, and back.
std::string Hex(const std::string& bytes);
std::string Unhex(const std::string& field);

std::vector<std::string> Fields(const std::string& line);

}  // namespace wine_check

#endif
