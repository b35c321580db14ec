// Letter case in the host's single-byte ANSI code page (1252): the ASCII
// letters, the accented Latin letters of 0xC0-0xFE, and the pairs
// 0x8A/0x9A (S caron), 0x8C/0x9C (OE), 0x8E/0x9E (Z caron), 0x9F/0xFF (Y
// diaeresis). Sharp s (0xDF) and micro (0xB5) have no capital form.
#ifndef QUARN_HOST_KERNEL_ANSI_CHARSET_H
#define QUARN_HOST_KERNEL_ANSI_CHARSET_H

namespace host {

unsigned char AnsiToUpper(unsigned char c);
unsigned char AnsiToLower(unsigned char c);

}  // namespace host

#endif
