/*
 * Converts between lines of Wine's text hives and the values, key paths and times they stand for.
 * Rendering builds on EscapeText and Digits. Parsing moves a cursor `pos` along one line: each
 * reader takes its part and leaves the cursor where the next one starts. ParseValue picks a reader
 * by the prefix after the equals sign, while ParseKeyLine tries a quick ASCII split before it
 * decodes the path in full. The parsers accept more than the renderers write, such as extra spaces
 * and raw UTF-8. The state kept between calls is two thread-local buffers, which are cleared
 * before each use.
 */
#include "host/machine/registry_text.h"

#include "host/machine/registry_codepage.h"

namespace host::registry {

namespace {

bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsOctalDigit(char16_t c) { return c >= u'0' && c <= u'7'; }

// The -1 for any other character is what ends the digit loop in ReadHex.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A number in hex or octal, lower case, padded with zeros to `width` digits.
std::string Digits(uint64_t number, unsigned base, size_t width) {
    std::string digits;
    // The body runs once even for zero, so 0 gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), "0123456789abcdef"[number % base]);
        number /= base;
    } while (number != 0);
    // The width is a minimum and cuts nothing off: 0xe9 in hex gives "e9" at width 1 and "00e9" at
    // width 4.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string Hex(uint64_t number) { return Digits(number, 16, 1); }

// One character of the file's raw text: Wine writes only ASCII, but a file
// edited by hand may hold UTF-8; a byte that starts no valid sequence stands
// for the character of the same number.
void ReadRawCharacter(std::string_view line, size_t* pos, std::u16string* text) {
    const auto lead = static_cast<unsigned char>(line[*pos]);
    if (lead < 0x80) {
        text->push_back(lead);
        ++*pos;
        return;
    }
    // Continuation bytes (0x80 to 0xBF) and 0xC0 and 0xC1, which could only start overlong forms,
    // get length 1 and so stand for themselves.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    // Leads from 0xF5 up would pass U+10FFFF. A sequence cut off by the end of the line also falls
    // back to one byte, which keeps the loop below inside the line.
    if (lead >= 0xF5 || *pos + length > line.size()) length = 1;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(line[*pos + i]);
        // A wrong continuation byte gives up the whole sequence: only the lead is consumed, and
        // the bytes after it are read afresh as characters of their own.
        if ((next & 0xC0) != 0x80) {
            length = 1;
            code = lead;
            break;
        }
        code = (code << 6) | (next & 0x3F);
    }
    *pos += length;
    if (code >= 0x10000) {
        // Characters above 0xFFFF become a surrogate pair. F0 9F 8C 8E decodes to 0x1F30E; less
        // 0x10000 that is 0xF30E, whose upper bits 0x3C give D83C and lower ten bits 0x30E give
        // DF0E.
        code -= 0x10000;
        text->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        text->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
        text->push_back(static_cast<char16_t>(code));
    }
}

void SkipSpaces(std::string_view line, size_t* pos) {
    while (*pos < line.size() && (line[*pos] == ' ' || line[*pos] == '\t')) ++*pos;
}

bool OnlySpacesFrom(std::string_view line, size_t pos) {
    SkipSpaces(line, &pos);
    return pos == line.size();
}

// A hex number of at most `maxDigits` digits at line[*pos].
bool ReadHex(std::string_view line, size_t* pos, int maxDigits, uint32_t* number) {
    // Digits beyond `maxDigits` stay in the line for the caller to judge. With at most 8 digits,
    // as all callers here ask, the shifts lose nothing from 32 bits.
    uint32_t value = 0;
    int digits = 0;
    while (*pos < line.size() && digits < maxDigits && HexValue(line[*pos]) >= 0) {
        value = (value << 4) | static_cast<uint32_t>(HexValue(line[*pos]));
        ++*pos;
        ++digits;
    }
    *number = value;
    return digits > 0;
}

bool Consume(std::string_view line, size_t* pos, std::string_view word) {
    // `*pos` may equal the line's size but not exceed it, or substr throws. A mismatch leaves
    // `*pos` alone, so ParseValue can try one prefix after another.
    if (line.substr(*pos, word.size()) != word) return false;
    *pos += word.size();
    return true;
}

bool ReadQuotedData(std::string_view line, size_t* pos, uint32_t type, Value* value) {
    // The characters are read into one buffer kept for every value.
    static thread_local std::u16string text;
    // ReadEscaped appends, so text left from the previous value would otherwise run into this one.
    text.clear();
    if (!Consume(line, pos, "\"") || !ReadEscaped(line, pos, '"', &text)) return false;
    if (!OnlySpacesFrom(line, *pos)) return false;
    value->type = type;
    // Two bytes per unit, plus two for the null that the quoted form leaves out: "x" becomes 78 00
    // 00 00. RenderValue drops that same null.
    value->data.resize((text.size() + 1) * 2);
    char* out = value->data.data();
    for (char16_t unit : text) {
        *out++ = static_cast<char>(unit & 0xFF);
        *out++ = static_cast<char>(unit >> 8);
    }
    out[0] = out[1] = '\0';
    return true;
}

// Reads one or two hex digits per byte. An empty list gives empty data, which is how RenderValue
// writes a value without bytes. A comma at the very end is accepted, but two in a row are not,
// since a digit must follow. `value` gets its type and data only once the whole list has been
// read.
bool ReadByteList(std::string_view line, size_t* pos, uint32_t type, Value* value) {
    std::string bytes;
    bytes.reserve((line.size() - *pos) / 3 + 1);  // "xx," per byte
    SkipSpaces(line, pos);
    while (*pos < line.size()) {
        uint32_t byte = 0;
        if (!ReadHex(line, pos, 2, &byte)) return false;
        bytes.push_back(static_cast<char>(byte));
        SkipSpaces(line, pos);
        if (*pos == line.size()) break;
        if (line[*pos] != ',') return false;
        ++*pos;
        SkipSpaces(line, pos);
    }
    value->type = type;
    value->data = std::move(bytes);
    return true;
}

// Most key paths are ASCII with no escape but the doubled backslash between
// names: those are split as they stand, without decoding them first. False,
// with nothing read, for any other path.
bool ReadPlainKeyPath(std::string_view line, size_t* pos, std::vector<std::u16string>* path) {
    // This first pass only checks and finds the closing bracket. Nothing is written to `pos` or
    // `path` until it succeeds, so the caller can start over with ReadEscaped from the same place.
    size_t close = *pos;
    while (close < line.size() && line[close] != ']') {
        const auto c = static_cast<unsigned char>(line[close]);
        if (c >= 0x80) return false;
        if (c == '\\') {
            // A backslash not followed by another starts a real escape, such as one for a bracket,
            // and needs the full decoder.
            if (close + 1 == line.size() || line[close + 1] != '\\') return false;
            ++close;
        }
        ++close;
    }
    if (close == line.size()) return false;
    size_t count = 0;
    for (size_t start = *pos; start < close;) {
        size_t end = start;
        while (end < close && line[end] != '\\') ++end;
        // Empty names are dropped, so "[]" gives an empty path, the root.
        if (end > start) {
            if (count == path->size()) path->emplace_back();
            std::u16string& name = (*path)[count++];
            name.resize(end - start);
            for (size_t i = start; i < end; ++i) name[i - start] = static_cast<unsigned char>(line[i]);
        }
        // For the last name `end` equals `close`, so this steps beyond it and ends the loop.
        start = end + 2;  // past the doubled backslash
    }
    // Removes names left over from a longer path read earlier into the same vector.
    path->resize(count);
    *pos = close + 1;
    return true;
}

}  // namespace

std::string EscapeText(std::u16string_view text, Quoting quoting) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // At the end of the text the null stands in as a character that is no digit, so the last
        // number stays short.
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        if (c == u'\\') {
            out += "\\\\";
        } else if (quoting == Quoting::String && c == u'"') {
            out += "\\\"";
        } else if (quoting == Quoting::KeyName && (c == u'[' || c == u']')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c > 0x7F) {
            // ReadEscaped takes up to four hex digits, so 0xE9 before "F" must be written \x00e9F,
            // while before "g" \xe9g is enough. Each half of a surrogate pair is escaped by
            // itself.
            out += "\\x" + Digits(c, 16, IsHexDigit(next) ? 4 : 1);
        } else if (c < 0x20) {
            switch (c) {
                case u'\a': out += "\\a"; break;
                case u'\b': out += "\\b"; break;
                case 0x1B: out += "\\e"; break;
                case u'\f': out += "\\f"; break;
                case u'\n': out += "\\n"; break;
                case u'\r': out += "\\r"; break;
                case u'\t': out += "\\t"; break;
                case u'\v': out += "\\v"; break;
                // The same rule in octal, with three digits at most: character 1 before "5"
                // becomes \0015, but before "8", which is no octal digit, \18.
                default: (out += "\\") += Digits(c, 8, IsOctalDigit(next) ? 3 : 1); break;
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Appends to `text` without clearing it. On failure both `text` and `*pos` keep whatever progress
// was made, so callers must not use them.
bool ReadEscaped(std::string_view line, size_t* pos, char end, std::u16string* text) {
    while (*pos < line.size()) {
        // A run of plain ASCII characters is taken at once.
        size_t plain = *pos;
        while (plain < line.size() && line[plain] != end && line[plain] != '\\' &&
               static_cast<unsigned char>(line[plain]) < 0x80)
            ++plain;
        if (plain > *pos) {
            const size_t had = text->size();
            text->resize(had + (plain - *pos));
            char16_t* out = text->data() + had;
            for (size_t i = *pos; i < plain; ++i) *out++ = static_cast<unsigned char>(line[i]);
            *pos = plain;
            // The run reached the end of the line without meeting `end`, so the text is
            // unterminated.
            if (plain == line.size()) break;
        }
        const char c = line[*pos];
        if (c == end) {
            ++*pos;
            return true;
        }
        if (c != '\\') {
            // Only bytes from 0x80 up get here, since the run above has taken all other plain
            // characters.
            ReadRawCharacter(line, pos, text);
            continue;
        }
        // A lone backslash as the last character escapes nothing and counts as unterminated.
        if (++*pos == line.size()) return false;
        const char e = line[(*pos)++];
        switch (e) {
            case 'a': text->push_back(u'\a'); break;
            case 'b': text->push_back(u'\b'); break;
            case 'e': text->push_back(0x1B); break;
            case 'f': text->push_back(u'\f'); break;
            case 'n': text->push_back(u'\n'); break;
            case 'r': text->push_back(u'\r'); break;
            case 't': text->push_back(u'\t'); break;
            case 'v': text->push_back(u'\v'); break;
            case 'x': {
                uint32_t number = 0;
                // Without a hex digit after it, \x stands for a plain "x".
                text->push_back(ReadHex(line, pos, 4, &number) ? static_cast<char16_t>(number)
                                                               : u'x');
                break;
            }
            default:
                if (IsOctalDigit(static_cast<unsigned char>(e))) {
                    uint32_t number = static_cast<uint32_t>(e - '0');
                    // One digit is already taken, so at most two more follow; the largest number,
                    // \777, is 511 and fits one unit.
                    for (int digits = 1; digits < 3 && *pos < line.size() &&
                                         IsOctalDigit(static_cast<unsigned char>(line[*pos]));
                         ++digits) {
                        number = number * 8 + static_cast<uint32_t>(line[(*pos)++] - '0');
                    }
                    text->push_back(static_cast<char16_t>(number));
                } else {
                    // Steps back onto the escaped character so that it is read as raw text, even
                    // when it is several bytes of UTF-8. This is also how an escaped backslash,
                    // quote or bracket becomes itself without ending the text.
                    --*pos;
                    ReadRawCharacter(line, pos, text);
                }
                break;
        }
    }
    return false;
}

std::string RenderValue(const Value& value) {
    std::string line =
        value.name.empty() ? "@=" : std::string("\"").append(EscapeText(value.name, Quoting::String)).append("\"=");
    const std::string& data = value.data;
    const bool stringType =
        value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegMultiSz;
    // A string is written as text only when its data end with a null
    // character; anything else would not read back as the same bytes.
    if (stringType && data.size() >= 2 && data.size() % 2 == 0 && data[data.size() - 1] == 0 &&
        data[data.size() - 2] == 0) {
        std::u16string text = BytesToUtf16(data);
        // Only the final null goes, because ReadQuotedData puts one back. Nulls further inside, as
        // between the strings of a kRegMultiSz, stay and are written as octal escapes.
        text.pop_back();
        if (value.type != kRegSz) line += "str(" + Hex(value.type) + "):";
        ((line += "\"") += EscapeText(text, Quoting::String)) += "\"\n";
        return line;
    }
    // A kRegDword of any other size falls through to the byte list as hex(4), which keeps its
    // exact bytes.
    if (value.type == kRegDword && data.size() == 4) {
        uint32_t number = 0;
        // The data are little-endian, so the last byte is taken first: 78 56 34 12 becomes
        // dword:12345678.
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(data[i]);
        return line + "dword:" + Digits(number, 16, 8) + "\n";
    }
    line += value.type == kRegBinary ? "hex:" : "hex(" + Hex(value.type) + "):";
    // Wine breaks the list after the comma that takes the line past 76
    // columns, and indents the continuation by two spaces.
    size_t column = line.size();
    for (size_t i = 0; i < data.size(); ++i) {
        line += Digits(static_cast<unsigned char>(data[i]), 16, 2);
        column += 2;
        // Leaves before the comma, so the list ends on a byte and no break follows it.
        if (i + 1 == data.size()) break;
        line += ',';
        ++column;
        // A continuation starts at column 2 and each byte adds 3, so it breaks after 25 bytes, at
        // column 77.
        if (column > 76) {
            line += "\\\n  ";
            column = 2;
        }
    }
    line += '\n';
    return line;
}

bool ParseValue(std::string_view line, Value* value) {
    size_t pos = 0;
    // Cleared because ReadEscaped appends; a `Value` used for an earlier line can thus be passed
    // again. After a failure the name may already be changed.
    value->name.clear();
    if (Consume(line, &pos, "@")) {
        // the unnamed value
    } else if (!Consume(line, &pos, "\"") || !ReadEscaped(line, &pos, '"', &value->name)) {
        return false;
    }
    SkipSpaces(line, &pos);
    if (!Consume(line, &pos, "=")) return false;
    SkipSpaces(line, &pos);
    if (pos < line.size() && line[pos] == '"') return ReadQuotedData(line, &pos, kRegSz, value);
    uint32_t type = 0;
    if (Consume(line, &pos, "str(")) {
        if (!ReadHex(line, &pos, 8, &type) || !Consume(line, &pos, "):")) return false;
        return ReadQuotedData(line, &pos, type, value);
    }
    if (Consume(line, &pos, "str:")) return ReadQuotedData(line, &pos, kRegSz, value);
    if (Consume(line, &pos, "dword:")) {
        uint32_t number = 0;
        // A ninth digit is left over by ReadHex and makes the line fail here, while fewer than
        // eight are accepted.
        if (!ReadHex(line, &pos, 8, &number) || !OnlySpacesFrom(line, pos)) return false;
        value->type = kRegDword;
        value->data.clear();
        // Stores the lowest byte first, undoing the loop in RenderValue: dword:1 gives 01 00 00
        // 00.
        for (int i = 0; i < 4; ++i) value->data.push_back(static_cast<char>(number >> (8 * i)));
        return true;
    }
    if (Consume(line, &pos, "hex:")) return ReadByteList(line, &pos, kRegBinary, value);
    if (Consume(line, &pos, "hex(")) {
        if (!ReadHex(line, &pos, 8, &type) || !Consume(line, &pos, "):")) return false;
        return ReadByteList(line, &pos, type, value);
    }
    return false;
}

std::string RenderKeyLine(const std::vector<std::u16string>& path, int64_t unixSeconds) {
    std::string line = "[";
    for (size_t i = 0; i < path.size(); ++i) {
        // The separator looks just like an escaped backslash, so a name must not hold one:
        // ParseKeyLine would split it in two.
        if (i > 0) line += "\\\\";
        line += EscapeText(path[i], Quoting::KeyName);
    }
    line += "] " + std::to_string(unixSeconds);
    return line;
}

bool ParseKeyLine(std::string_view line, std::vector<std::u16string>* path,
                  std::optional<int64_t>* unixSeconds) {
    size_t pos = 0;
    // The path's names are read into the strings `path` already holds, so
    // that reading key after key into one vector reuses their room.
    if (!Consume(line, &pos, "[")) return false;
    if (!ReadPlainKeyPath(line, &pos, path)) {
        static thread_local std::u16string whole;
        whole.clear();
        if (!ReadEscaped(line, &pos, ']', &whole)) return false;
        size_t count = 0;
        size_t start = 0;
        // Runs one step past the last character so that the end of the text closes the final name
        // as a backslash would.
        for (size_t i = 0; i <= whole.size(); ++i) {
            if (i == whole.size() || whole[i] == u'\\') {
                if (i > start) {
                    if (count == path->size()) path->emplace_back();
                    (*path)[count++].assign(whole, start, i - start);
                }
                start = i + 1;
            }
        }
        path->resize(count);
    }
    SkipSpaces(line, &pos);
    // A time from an earlier line must not survive when this one has none.
    unixSeconds->reset();
    // Anything but a digit here, a minus sign included, is ignored and the key line still counts
    // as valid, just without a time.
    if (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        // A time no FILETIME can hold reads as no time at all; the digits
        // stop counting once past it, so the number never overflows.
        int64_t seconds = 0;
        bool fits = true;
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
            const int digit = line[pos++] - '0';
            // Tests before multiplying. With the limit 1833029933770 and 183302993377 read so far,
            // a digit 0 gives the bound 183302993377 and fits; a digit 1 gives 183302993376 and
            // does not.
            if (fits && seconds > (kMaxKeyLineSeconds - digit) / 10) fits = false;
            if (fits) seconds = seconds * 10 + digit;
        }
        if (fits) *unixSeconds = seconds;
    }
    return true;
}

int64_t FileTimeToUnixSeconds(uint64_t fileTime) {
    // Dividing first drops the part of a second and makes the number small enough for a signed
    // type. Times before 1970 come out negative: 0 gives -11644473600.
    return static_cast<int64_t>(fileTime / 10000000ULL) - 11644473600LL;
}

uint64_t UnixSecondsToFileTime(int64_t seconds) {
    // `seconds` must lie between -11644473600 and kMaxKeyLineSeconds, or the result wraps;
    // ParseKeyLine keeps to the upper bound.
    return static_cast<uint64_t>(seconds + 11644473600LL) * 10000000ULL;
}

std::string RenderTimeLine(uint64_t fileTime) {
    // Carries the full 100 ns count, which the whole seconds of the key line cannot.
    return "#time=" + Hex(fileTime);
}

}  // namespace host::registry
