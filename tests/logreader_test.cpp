/*
 * Checks how ReadLogLine cuts a file into lines: where a line ends, what happens at the edge of
 * the reader's buffer, and what replaces a line it cannot return whole. The tests go through
 * ReadAll, which reads a scratch file until an empty line comes back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "installlog/logreader.h"
#include "tests/program_fixture.h"

namespace {

class LogReaderTest : public testing_support::ProgramTest {
protected:
    // Every line the reader returns for this file content, up to the end.
    std::vector<std::string> ReadAll(const std::string& content) {
        image.Write("drive_c/LOG.TXT", content);
        // The reader's buffer is global, so bytes left from an earlier file would otherwise be
        // returned as part of this one.
        logReader.count = 0;
        logReader.position = 0;
        HFILE file = _lopen("C:\\LOG.TXT", READ);
        EXPECT_NE(file, HFILE_ERROR);
        std::vector<std::string> lines;
        char line[LOG_LINE_SIZE];
        for (;;) {
            ReadLogLine(line, LOG_LINE_SIZE, file);
            if (line[0] == '\0') break;
            lines.push_back(line);
        }
        // The end stays the end.
        ReadLogLine(line, LOG_LINE_SIZE, file);
        EXPECT_EQ(line[0], '\0');
        _lclose(file);
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(LogReaderTest, SplitsAtCarriageReturns) {
    EXPECT_EQ(ReadAll("a\r\nb\rc"), (Lines{"a", "b", "c"}));
    // Blank lines vanish, which is what lets an empty line mean the end. Leading spaces go too,
    // but a leading tab and trailing spaces stay.
    EXPECT_EQ(ReadAll("\r\n\r\n  x y \r\n\t z\r\n \r"), (Lines{"x y ", "\t z"}));
    // A line feed ends nothing and is simply dropped.
    EXPECT_EQ(ReadAll("l\nf\nonly\n"), (Lines{"lfonly"}));
    EXPECT_EQ(ReadAll(""), (Lines{}));
}

TEST_F(LogReaderTest, LinesAcrossChunkBoundaries) {
    // Nine 98-character lines after "x" put the next line across the
    // 1024-byte boundary of the reader's buffer.
    std::string content = "x\r\n";
    for (int i = 0; i < 9; i++) content += std::string(98, 'p') + "\r\n";
    // 3 + 9 * 100 puts this line at offset 903, and it ends at 1103.
    std::string straddling(200, 'b');
    content += straddling + "\r\n" + "after";
    ASSERT_LT(content.find(straddling), 1024u);
    ASSERT_GT(content.find(straddling) + straddling.size(), 1024u);
    Lines lines = ReadAll(content);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[10], straddling);
    EXPECT_EQ(lines[11], "after");
}

TEST_F(LogReaderTest, DamagedLinesAreMarkedNotCut) {
    std::string exact(255, 'e');
    std::string over(256, 'o');
    // 255 characters is the longest line returned whole. The explicit lengths keep the NUL bytes
    // in the strings.
    Lines lines = ReadAll(exact + "\r\n" + over + "\r\n" + std::string("a\0b", 3) + "\r\n" +
                          std::string("\0", 1) + "\r\nlast");
    EXPECT_EQ(lines, (Lines{exact, DAMAGED_LINE, DAMAGED_LINE, DAMAGED_LINE, "last"}));
}

}  // namespace
