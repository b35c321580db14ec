/*
 * Splits INI text into lines with byte offsets, groups them into sections, and answers lookups or
 * edits the text at those offsets. Scan builds both lists through ReadLine. IndexText stores them
 * beside the text with hash maps that serve FindValue and KeyNames, while the edits scan the
 * caller's string and search it in order. Both ways must pick the same line, so Folded and
 * SameName have to treat letters alike. Offsets hold only until the text changes: each edit scans
 * afresh, and an IndexedText does not follow edits.
 */
#include "host/kernel/profile_text.h"

#include <cstring>
#include <unordered_map>
#include <utility>

#include "host/kernel/ansi_charset.h"

namespace host::profile {
namespace {

// strchr also matches the NUL that ends its own list, so NUL is ruled out first; a NUL byte in the
// text counts as content.
bool IsBlank(char c) { return c != '\0' && std::strchr(" \t\v\f\r\n\x1a", c) != nullptr; }

std::string TrimLeading(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    return text.substr(first);
}

std::string Trim(const std::string& text) {
    std::string trimmed = TrimLeading(text);
    while (!trimmed.empty() && IsBlank(trimmed.back())) trimmed.pop_back();
    return trimmed;
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AnsiToUpper(static_cast<unsigned char>(a[i])) != AnsiToUpper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

enum class LineKind { Blank, Header, Key };

struct Line {
    size_t begin = 0;  // first byte
    size_t end = 0;    // the line end, or the end of the text
    // Equal to end only when the text stops without a line end; AppendToSection relies on that.
    size_t next = 0;   // the first byte after the line end
    LineKind kind = LineKind::Blank;
    std::string name;  // of the section or the key, trimmed
    bool hasValue = false;
    std::string value;  // trimmed
};

// A section's lines are [first, last) of the line list; the nameless section
// at the top has no header line.
struct Section {
    std::string name;
    size_t first = 0;
    size_t last = 0;
};

struct Layout {
    std::vector<Line> lines;
    std::vector<Section> sections;  // the nameless top section first, always
};

Line ReadLine(const std::string& text, size_t begin) {
    Line line;
    line.begin = begin;
    line.end = text.find_first_of("\r\n", begin);
    if (line.end == std::string::npos) line.end = text.size();
    // CR LF, a lone LF or a lone CR ends a line.
    line.next = line.end;
    if (line.next < text.size()) {
        // Only CR followed by LF is one end of two bytes. For "a\r\nb" read from 0, end is 1 and
        // next is 3; LF CR instead ends two lines, the second one blank.
        const bool crlf = text[line.next] == '\r' && line.next + 1 < text.size() && text[line.next + 1] == '\n';
        line.next += crlf ? 2 : 1;
    }

    const std::string content = Trim(text.substr(begin, line.end - begin));
    if (content.empty()) return line;
    // The last ']' counts, so "[a]b] x" is named "a]b" and the rest of the line is ignored.
    // Without a ']' a line such as "[a" falls through and becomes a key.
    const size_t close = content.rfind(']');
    if (content[0] == '[' && close != std::string::npos) {
        line.kind = LineKind::Header;
        line.name = Trim(content.substr(1, close - 1));
        return line;
    }
    line.kind = LineKind::Key;
    // Later '=' signs belong to the value: "a=b=c" splits into "a" and "b=c", and "=x" is a key
    // with an empty name.
    const size_t equals = content.find('=');
    if (equals == std::string::npos) {
        line.name = content;
        return line;
    }
    line.name = Trim(content.substr(0, equals));
    line.hasValue = true;
    line.value = Trim(content.substr(equals + 1));
    return line;
}

Layout Scan(const std::string& text) {
    Layout layout;
    layout.sections.push_back(Section{});
    for (size_t at = 0; at < text.size();) {
        Line line = ReadLine(text, at);
        at = line.next;
        if (line.kind == LineKind::Header) {
            // The header is not in the list yet, so its index to be both ends the previous section
            // and starts the new one. The header is thus the first line of its own section.
            layout.sections.back().last = layout.lines.size();
            layout.sections.push_back(Section{line.name, layout.lines.size(), 0});
        }
        layout.lines.push_back(std::move(line));
    }
    layout.sections.back().last = layout.lines.size();
    return layout;
}

// A name as it is matched: every letter in capitals.
std::string Folded(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(AnsiToUpper(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

struct IndexedText {
    std::string text;
    Layout layout;
    // The first section of each folded name, and per section the first key
    // line of each folded name.
    std::unordered_map<std::string, size_t> sections;
    // Runs parallel to layout.sections. The numbers stored are positions in layout.lines, not
    // counted from the start of the section.
    std::vector<std::unordered_map<std::string, size_t>> keys;
};

namespace {

const Section* FindSection(const IndexedText& indexed, const std::string& name) {
    const auto found = indexed.sections.find(Folded(Trim(name)));
    return found == indexed.sections.end() ? nullptr : &indexed.layout.sections[found->second];
}

// The nameless top section comes first, so an empty name finds it even when it has no lines and a
// "[]" header follows. The pointer goes into the layout and is good only while that lives.
const Section* FindSection(const Layout& layout, const std::string& name) {
    const std::string wanted = Trim(name);
    for (const Section& section : layout.sections) {
        if (SameName(section.name, wanted)) return &section;
    }
    return nullptr;
}

// The index of the key's line in the section, or npos.
size_t FindKey(const Layout& layout, const Section& section, const std::string& name) {
    const std::string wanted = Trim(name);
    for (size_t i = section.first; i < section.last; ++i) {
        const Line& line = layout.lines[i];
        if (line.kind == LineKind::Key && SameName(line.name, wanted)) return i;
    }
    return std::string::npos;
}

std::string KeyLine(const std::string& name, const std::string& value) {
    return name + "=" + value;
}

// Inserts a new line after the section's last line that is not blank (at
// the top of the text when the nameless section has none).
void AppendToSection(std::string* text, const Layout& layout, const Section& section,
                     const std::string& lineText) {
    // This index lies outside the section, so it can stand for "nothing found". A header is not
    // blank, so only the nameless section can keep it, and that section starts at byte 0.
    size_t after = section.last;
    for (size_t i = section.last; i > section.first; --i) {
        if (layout.lines[i - 1].kind != LineKind::Blank) {
            after = i - 1;
            break;
        }
    }
    if (after == section.last) {
        text->insert(0, lineText + "\r\n");
        return;
    }
    const Line& line = layout.lines[after];
    // An unended line gets its CR LF first: "[S]\rA=1" becomes "[S]\rA=1\r\nN=v\r\n" instead of
    // running both keys together.
    const bool ended = line.next > line.end;
    text->insert(line.next, (ended ? "" : "\r\n") + lineText + "\r\n");
}

void AppendSection(std::string* text, const std::string& name, const std::string& lineText) {
    if (!text->empty() && text->back() != '\n' && text->back() != '\r') *text += "\r\n";
    *text += "[";
    *text += TrimLeading(name);
    *text += "]\r\n";
    *text += lineText;
    *text += "\r\n";
}

}  // namespace

std::shared_ptr<const IndexedText> IndexText(std::string text) {
    auto indexed = std::make_shared<IndexedText>();
    indexed->text = std::move(text);
    indexed->layout = Scan(indexed->text);
    const Layout& layout = indexed->layout;
    indexed->keys.resize(layout.sections.size());
    for (size_t s = 0; s < layout.sections.size(); ++s) {
        const Section& section = layout.sections[s];
        indexed->sections.emplace(Folded(section.name), s);  // the first one stays
        for (size_t i = section.first; i < section.last; ++i) {
            if (layout.lines[i].kind == LineKind::Key) indexed->keys[s].emplace(Folded(layout.lines[i].name), i);
        }
    }
    return indexed;
}

const std::string& TextOf(const IndexedText& indexed) { return indexed.text; }

std::optional<std::string> FindValue(const IndexedText& indexed, const std::string& section,
                                     const std::string& key) {
    const Section* found = FindSection(indexed, section);
    if (found == nullptr) return std::nullopt;
    // The pointer's distance from the start of the vector is the section's index, which picks the
    // matching map in keys.
    const auto& keys = indexed.keys[static_cast<size_t>(found - indexed.layout.sections.data())];
    const auto line = keys.find(Folded(Trim(key)));
    // The index holds the first line of a name even when it has no value, so "k" followed by "k=1"
    // yields nothing for k.
    if (line == keys.end() || !indexed.layout.lines[line->second].hasValue) return std::nullopt;
    return indexed.layout.lines[line->second].value;
}

std::optional<std::string> FindValue(const std::string& text, const std::string& section,
                                     const std::string& key) {
    // Indexes the whole text for one lookup; the temporary index lasts until the value has been
    // copied out.
    return FindValue(*IndexText(text), section, key);
}

std::vector<std::string> SectionNames(const IndexedText& indexed) {
    std::vector<std::string> names;
    for (const Section& section : indexed.layout.sections) {
        if (!section.name.empty()) names.push_back(section.name);
    }
    return names;
}

std::vector<std::string> SectionNames(const std::string& text) { return SectionNames(*IndexText(text)); }

std::vector<std::string> KeyNames(const std::string& text, const std::string& section) {
    return KeyNames(*IndexText(text), section);
}

std::vector<std::string> KeyNames(const IndexedText& indexed, const std::string& section) {
    const Layout& layout = indexed.layout;
    std::vector<std::string> names;
    const Section* found = FindSection(indexed, section);
    if (found == nullptr) return names;
    for (size_t i = found->first; i < found->last; ++i) {
        const Line& line = layout.lines[i];
        // A line such as "=x" is listed too, under an empty name.
        if (line.kind == LineKind::Key && line.hasValue && (line.name.empty() || line.name[0] != ';'))
            names.push_back(line.name);
    }
    return names;
}

bool SetValue(std::string* text, const std::string& section, const std::string& key,
              const std::string& value) {
    const std::string newValue = TrimLeading(value);
    const Layout layout = Scan(*text);
    const Section* found = FindSection(layout, section);
    if (found == nullptr) {
        AppendSection(text, section, KeyLine(TrimLeading(key), newValue));
        return true;
    }
    const size_t index = FindKey(layout, *found, key);
    if (index == std::string::npos) {
        AppendToSection(text, layout, *found, KeyLine(TrimLeading(key), newValue));
        return true;
    }
    const Line& line = layout.lines[index];
    // The stored value is trimmed at both ends, the new one only in front, so "v " never equals
    // "v": the line is rewritten and the result is true each time.
    if (line.hasValue && line.value == newValue) return false;
    // Stopping at line.end keeps the old line end. Blanks around the name and the '=' are lost: "
    // k = v" becomes "k=x".
    text->replace(line.begin, line.end - line.begin, KeyLine(line.name, newValue));
    return true;
}

bool DeleteKey(std::string* text, const std::string& section, const std::string& key) {
    const Layout layout = Scan(*text);
    const Section* found = FindSection(layout, section);
    if (found == nullptr) return false;
    const size_t index = FindKey(layout, *found, key);
    if (index == std::string::npos) return false;
    const Line& line = layout.lines[index];
    // Only the first match goes, so a later line of the same name becomes the one that lookups
    // find.
    text->erase(line.begin, line.next - line.begin);
    return true;
}

bool DeleteSection(std::string* text, const std::string& section) {
    const Layout layout = Scan(*text);
    const Section* found = FindSection(layout, section);
    if (found == nullptr || found->first == found->last) return false;
    const size_t begin = layout.lines[found->first].begin;
    // Blank lines before the next header belong to this section and go with it.
    const size_t end = layout.lines[found->last - 1].next;
    text->erase(begin, end - begin);
    return true;
}

std::string ReaderContents(const std::string& text) {
    std::vector<std::string> sections = SectionNames(text);
    sections.insert(sections.begin(), "");
    std::string contents;
    for (const std::string& section : sections) {
        contents += "[" + section + "]";
        for (const std::string& key : KeyNames(text, section))
            contents += " " + key + "=" + FindValue(text, section, key).value_or("<none>");
        contents += "\n";
    }
    return contents;
}

}  // namespace host::profile
