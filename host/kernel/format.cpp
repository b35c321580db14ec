// USER's wsprintf family: a small printf of its own, bounded by the buffer.
//
// Conversions: %c, %s, %d, %i, %u, %x, %X, each optionally with 'l' (a LONG
// or DWORD, 32 bits as every int here) or 'h'; flags '-' (left-align), '0'
// (pad numbers with zeros) and '#' (0x before hexadecimal); a width; a
// precision (the most characters of a text, the fewest characters of a
// number, its sign included). %% is a percent sign. As on the host, a
// precision of 0 counts as none, '0' does not pad texts and characters, an
// unknown conversion letter stands for itself and a '%' at the very end is
// dropped.
#include <cstring>

#include "win16.h"

namespace {

// Host limit of wsprintf's output, terminator included.
constexpr size_t kHostFormatLimit = 1024;
// Widths and precisions beyond any buffer are cut to this.
constexpr int kMaxField = 0x10000;

// Collects output into a buffer of `capacity` bytes, keeping room for the
// terminator; what does not fit is dropped.
class BoundedWriter {
public:
    BoundedWriter(char* dest, size_t capacity) : dest_(dest), capacity_(capacity) {}

    void Put(char c) {
        if (written_ + 1 < capacity_) dest_[written_++] = c;
    }
    void Put(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) Put(text[i]);
    }
    void Repeat(char c, int count) {
        for (int i = 0; i < count && !Full(); ++i) Put(c);
    }
    bool Full() const { return written_ + 1 >= capacity_; }

    int Finish() {
        if (capacity_ > 0) dest_[written_] = '\0';
        return static_cast<int>(written_);
    }

private:
    char* dest_;
    size_t capacity_;
    size_t written_ = 0;
};

struct Field {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = 0;  // 0: none
};

int ReadNumber(const char*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        if (value > kMaxField) value = kMaxField;
    }
    return value;
}

void PutPadded(BoundedWriter& out, const Field& field, const char* text, size_t length) {
    int padding = field.width - static_cast<int>(length);
    if (!field.left) out.Repeat(' ', padding);
    out.Put(text, length);
    if (field.left) out.Repeat(' ', padding);
}

// A number: prefix (sign or 0x), zeros up to the precision, the digits, all
// padded to the width with spaces, or with zeros after the prefix.
void PutNumber(BoundedWriter& out, const Field& field, const char* prefix, const char* digits) {
    int prefixLength = static_cast<int>(std::strlen(prefix));
    int digitCount = static_cast<int>(std::strlen(digits));
    int precisionZeros = field.precision - prefixLength - digitCount;
    if (precisionZeros < 0) precisionZeros = 0;
    int length = prefixLength + precisionZeros + digitCount;
    int padding = field.width - length;
    if (padding < 0) padding = 0;
    if (!field.left && !field.zero) out.Repeat(' ', padding);
    out.Put(prefix, static_cast<size_t>(prefixLength));
    if (!field.left && field.zero) out.Repeat('0', padding);
    out.Repeat('0', precisionZeros);
    out.Put(digits, static_cast<size_t>(digitCount));
    if (field.left) out.Repeat(' ', padding);
}

// Writes the digits of value in base 10 or 16 into digits (at least 12 bytes).
void ToDigits(unsigned long value, unsigned base, bool upperCase, char* digits) {
    const char* symbols = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[24];
    int count = 0;
    do {
        reversed[count++] = symbols[value % base];
        value /= base;
    } while (value != 0);
    for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    digits[count] = '\0';
}

int Format(char* dest, size_t capacity, const char* format, va_list args) {
    if (dest == nullptr) return 0;
    BoundedWriter out(dest, capacity);
    if (format == nullptr) return out.Finish();

    for (const char* p = format; *p && !out.Full(); ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.Put('%');
            continue;
        }
        Field field;
        for (;; ++p) {
            if (*p == '-') field.left = true;
            else if (*p == '0') field.zero = true;
            else if (*p == '#') field.alternate = true;
            else break;
        }
        field.width = ReadNumber(p);
        if (*p == '.') {
            ++p;
            field.precision = ReadNumber(p);
        }
        if (*p == 'l' || *p == 'h') ++p;

        char digits[24];
        switch (*p) {
            case '\0':
                --p;  // a '%' at the end stands for nothing
                break;
            case 'c': {
                char c = static_cast<char>(va_arg(args, int));
                PutPadded(out, field, &c, 1);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                if (text == nullptr) text = "(null)";
                size_t length = field.precision > 0 ? strnlen(text, static_cast<size_t>(field.precision))
                                                    : std::strlen(text);
                PutPadded(out, field, text, length);
                break;
            }
            case 'd':
            case 'i': {
                int value = va_arg(args, int);
                long wide = value;
                auto magnitude = static_cast<unsigned long>(wide < 0 ? -wide : wide);
                ToDigits(magnitude, 10, false, digits);
                PutNumber(out, field, value < 0 ? "-" : "", digits);
                break;
            }
            case 'u':
                ToDigits(va_arg(args, unsigned), 10, false, digits);
                PutNumber(out, field, "", digits);
                break;
            case 'x':
            case 'X': {
                unsigned value = va_arg(args, unsigned);
                ToDigits(value, 16, *p == 'X', digits);
                const char* prefix = field.alternate && value != 0 ? (*p == 'X' ? "0X" : "0x") : "";
                PutNumber(out, field, prefix, digits);
                break;
            }
            default:
                out.Put(*p);
                break;
        }
    }
    return out.Finish();
}

}  // namespace

extern "C" {

int wvsprintf(LPSTR dest, LPCSTR format, va_list args) {
    return Format(dest, kHostFormatLimit, format, args);
}

int wsprintf(LPSTR dest, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int written = wvsprintf(dest, format, args);
    va_end(args);
    return written;
}

int wvnsprintf(LPSTR dest, int size, LPCSTR format, va_list args) {
    return Format(dest, size > 0 ? static_cast<size_t>(size) : 0, format, args);
}

int wnsprintf(LPSTR dest, int size, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int written = wvnsprintf(dest, size, format, args);
    va_end(args);
    return written;
}

}  // extern "C"
