/*
 * Serves a log line by line from one shared chunk of bytes, which carries over from call to call,
 * so count and position must be zeroed before another file is read.
 */
#include "installlog/logreader.h"

LogReader logReader;

#define CARRIAGE_RETURN 13
#define LINE_FEED 10

void ReadLogLine(LPSTR line, int size, HFILE file)
{
    int written = 0;
    BOOL damaged = FALSE;
    if (size <= 0)
        return;

    for (;;) {
        if (logReader.position >= logReader.count) {
            UINT read = _lread(file, logReader.buffer, LOG_CHUNK_SIZE);
            // A failed _lread returns HFILE_ERROR, which as an unsigned number exceeds the chunk
            // size, so an error ends the log as its real end does.
            if (read == 0 || read > LOG_CHUNK_SIZE) {
                logReader.count = 0;
                logReader.position = 0;
                break;
            }
            logReader.count = (short)read;
            logReader.position = 0;
        }
        BYTE byte = logReader.buffer[logReader.position++];
        if (byte == CARRIAGE_RETURN) {
            if (written > 0 || damaged)
                break;
            continue;  // a blank line
        }
        if (byte == LINE_FEED)
            continue;
        if (byte == ' ' && written == 0 && !damaged)
            continue;
        // One place stays free for the terminator: with size 256, a 256th character marks the line
        // damaged.
        if (byte == 0 || written >= size - 1) {
            damaged = TRUE;
            continue;
        }
        line[written++] = (char)byte;
    }

    if (damaged && size > 1) {
        lstrcpyn(line, DAMAGED_LINE, size);
        return;
    }
    line[written] = '\0';
}
