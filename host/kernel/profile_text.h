// The text of a profile (INI) file, read and edited the way KERNEL does it,
// on the file's bytes alone (single-byte ANSI; nothing here touches a disk).
//
// A file is a run of lines ended by CR LF, LF or CR. A line that starts with
// '[' and holds a ']' opens a section; its name is what lies between the '['
// and the last ']'. The lines before the first such line form a section
// without a name. Any other line that is not blank is a key: the name before
// its first '=', the value after it; a line without '=' is a key without a
// value. Names and values are trimmed of white space (space, tab, VT, FF and
// the DOS end-of-file mark ^Z). Names match without regard to case in code
// page 1252, and of two sections or keys of the same name the first wins.
// A ';' line is a key like any other when asked for by name, but is no key
// when the keys of a section are listed.
//
// Edits touch only the lines they concern: every other byte of the text,
// comments, blank lines, spacing and line ends included, stays as it was.
#ifndef QUARN_HOST_KERNEL_PROFILE_TEXT_H
#define QUARN_HOST_KERNEL_PROFILE_TEXT_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host::profile {

// A profile's text scanned once, its sections and keys indexed by their
// folded names, so that a lookup costs no pass over the text.
struct IndexedText;
std::shared_ptr<const IndexedText> IndexText(std::string text);
const std::string& TextOf(const IndexedText& indexed);

// The lookups below, on an indexed text.
std::optional<std::string> FindValue(const IndexedText& indexed, const std::string& section,
                                     const std::string& key);
std::vector<std::string> SectionNames(const IndexedText& indexed);
std::vector<std::string> KeyNames(const IndexedText& indexed, const std::string& section);

// The value of `key` in `section`, trimmed, quotes still on; nothing when
// the section or the key is not there or the key's line has no '='.
std::optional<std::string> FindValue(const std::string& text, const std::string& section,
                                     const std::string& key);

// The names of the sections in the order of the file, repeated names
// included, sections without a name left out.
std::vector<std::string> SectionNames(const std::string& text);

// The names of the keys of `section` that have a value, in the order of the
// file, repeated names included, names that start with ';' left out.
std::vector<std::string> KeyNames(const std::string& text, const std::string& section);

// Gives `key` in `section` the value (its leading white space dropped). An
// existing key's line becomes "key=value", keeping the key's spelling and
// its line end; a new key becomes a "key=value" line after the last line of
// its section that is not blank; a new section goes at the end of the text.
// New lines end with CR LF. Returns false when the key already had exactly
// this value, in which case the text is left alone.
bool SetValue(std::string* text, const std::string& section, const std::string& key,
              const std::string& value);

// Removes the line of `key` in `section`; false when there is none.
bool DeleteKey(std::string* text, const std::string& section, const std::string& key);

// Removes `section`, from its opening line (the top of the text for the
// nameless one) up to the next section; false when it has no lines.
bool DeleteSection(std::string* text, const std::string& section);

// What a reader finds in the text, one line a section: "[name] key=value ...",
// the entries before the first section under "[]". Two texts that read the
// same give the same lines, whatever their spacing and line ends.
std::string ReaderContents(const std::string& text);

}  // namespace host::profile

#endif
