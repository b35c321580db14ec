// The buffered line reader of the one log that a run reads.
#ifndef QUARN_INSTALLLOG_LOGREADER_H
#define QUARN_INSTALLLOG_LOGREADER_H

#include "win16.h"

#define LOG_LINE_SIZE 256
#define LOG_CHUNK_SIZE 1024

// A line that cannot be read as written (longer than 255 characters, or
// holding a NUL byte) is returned as this one character, which begins no
// record: it is ignored and breaks any group it stands in, instead of being
// cut into a different path or ending the log early.
#define DAMAGED_LINE "\x7F"

struct LogReader {
    BYTE buffer[LOG_CHUNK_SIZE];
    short count;  // bytes the last read delivered
    short position;
};

extern LogReader logReader;

// Fills line with the next line of file, without its line end and leading
// spaces. An empty line means the end of the file.
void ReadLogLine(LPSTR line, int size, HFILE file);

#endif
