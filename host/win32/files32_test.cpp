/*
 * Checks the 32-bit file entries by calling them directly, without the table of entries, on a
 * scratch image that the fixture fills anew before each test. The entries are given C: paths,
 * while the tests look at the outcome, and play another program that changes files, through host
 * paths under drive_c. Open searches sit in one table for the whole process, so a search that is
 * started has to be closed for the open count to come back to zero.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/session/session.h"
#include "host/win32/files32.h"
#include "tests/support/scratch_image.h"

namespace {

using namespace host::win32;

// What a test compares of a found entry; alternate stays empty when the long name is already 8.3.
struct Found {
    std::string name;
    std::string alternate;
    bool directory;
    bool operator==(const Found&) const = default;
};

// GoogleTest calls this to show a Found in a failed comparison, a directory with a slash at the
// end.
void PrintTo(const Found& found, std::ostream* os) {
    *os << found.name << "|" << found.alternate << (found.directory ? "/" : "");
}

// Runs a search to its end and closes it. The first call already fills data, hence the loop that
// tests at the bottom; a search that finds nothing gets no handle, so there is nothing to close.
std::vector<Found> FindAll(const char* pattern) {
    std::vector<Found> found;
    WIN32_FIND_DATAA data;
    DWORD handle = FindFirstFile32(pattern, &data);
    if (handle == INVALID_HANDLE_VALUE) return found;
    do {
        found.push_back({data.cFileName, data.cAlternateFileName,
                         (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFile32(handle, &data));
    EXPECT_TRUE(FindClose32(handle));
    return found;
}

class Files32 : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/Program Files/A long file.txt", "x");
        image.Write("drive_c/Program Files/readme.txt", "r");
        image.MakeDir("drive_c/Program Files/Sub Dir");
        image.MakeDir("drive_c/elsewhere");
        // The link points at a directory outside Program Files, so that a test can tell removing
        // the link from removing its target.
        std::filesystem::create_directory_symlink(image.HostPath("drive_c/elsewhere"),
                                                  image.HostPath("drive_c/Program Files/link"));
        image.Install(host::HostMode::WinNT);
        host::ResetPlatform();
    }
    testing_support::ScratchImage image;
};

TEST_F(Files32, SearchesGiveLongAndShortNamesDotsAndLinksAsFiles) {
    // The pattern's capitals show that case is ignored, and "*.*" also takes names without a dot,
    // such as link.
    EXPECT_EQ(FindAll("C:\\PROGRAM FILES\\*.*"),
              (std::vector<Found>{{".", "", true},
                                  {"..", "", true},
                                  {"A long file.txt", "A_LO~PHL.TXT", false},
                                  {"link", "", false},
                                  {"readme.txt", "", false},
                                  {"Sub Dir", host::ShortNameOf("Sub Dir"), true}}));
    // The directory can be reached by its short name too.
    EXPECT_EQ(FindAll("C:\\PROG~FBU\\*.TXT"),
              (std::vector<Found>{{"A long file.txt", "A_LO~PHL.TXT", false}, {"readme.txt", "", false}}));
    // Without wildcards the search gives the directory's own entry, not what it holds.
    EXPECT_EQ(FindAll("C:\\Program Files"), (std::vector<Found>{{"Program Files", "PROG~FBU", true}}));
    // A drive's root has no "." or "..". The name elsewhere has nine characters, one too many for
    // 8.3, so it gets a short name; windows has seven and gets none.
    EXPECT_EQ(FindAll("C:\\*"), (std::vector<Found>{{"elsewhere", host::ShortNameOf("elsewhere"), true},
                                                    {"Program Files", "PROG~FBU", true},
                                                    {"windows", "", true}}));
    EXPECT_TRUE(FindAll("C:\\Program Files\\").empty());
    EXPECT_TRUE(FindAll("C:\\Nothing\\*.*").empty());
    EXPECT_EQ(OpenSearchCount(), 0u);
}

TEST_F(Files32, DeletingRefusesReadOnlyFilesAndRemovesLinksAsThemselves) {
    EXPECT_TRUE(SetFileAttributes32("C:\\Program Files\\readme.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(DeleteFile32("C:\\Program Files\\readme.txt"));
    // FILE_ATTRIBUTE_NORMAL stores no bits, which clears read-only and lets the same delete
    // succeed.
    EXPECT_TRUE(SetFileAttributes32("C:\\Program Files\\readme.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile32("C:\\Program Files\\readme.txt"));
    EXPECT_FALSE(image.Exists("drive_c/Program Files/readme.txt"));

    // A real directory is refused by its directory attribute; the link lacks that attribute and
    // goes, leaving its target.
    EXPECT_FALSE(DeleteFile32("C:\\Program Files\\Sub Dir"));
    EXPECT_TRUE(DeleteFile32("C:\\Program Files\\link"));
    EXPECT_TRUE(image.Exists("drive_c/elsewhere"));
    EXPECT_FALSE(RemoveDirectory32("C:\\Program Files"));  // not empty
    EXPECT_TRUE(RemoveDirectory32("C:\\Program Files\\Sub Dir"));
    EXPECT_FALSE(RemoveDirectory32("C:\\"));
}

// A search looks at each entry when it comes to it, so an entry gone by
// then is not found; the calls on the entry it has just handed out go by
// that look, and once it has looked at another entry a call on the first
// looks again and sees what another program did to it meanwhile.
TEST_F(Files32, ASearchLooksAtEachEntryWhenItComesToIt) {
    WIN32_FIND_DATAA data;
    const DWORD handle = FindFirstFile32("C:\\Program Files\\*.*", &data);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(FindNextFile32(handle, &data));  // ..
    ASSERT_TRUE(FindNextFile32(handle, &data));
    ASSERT_STREQ(data.cFileName, "A long file.txt");
    // No read-only bit yet, so the refusal at the end comes from the permissions changed below.
    EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));

    // The name is already in the search's list but has not been looked at, so the search must drop
    // it when it gets there.
    std::filesystem::remove(image.HostPath("drive_c/Program Files/readme.txt"));
    std::filesystem::permissions(image.HostPath("drive_c/Program Files/A long file.txt"),
                                 std::filesystem::perms::owner_read);
    // Running on to the end also moves the search's last look away from the long file, which the
    // delete below depends on.
    std::vector<std::string> rest;
    while (FindNextFile32(handle, &data)) rest.push_back(data.cFileName);
    EXPECT_TRUE(FindClose32(handle));
    EXPECT_EQ(rest, (std::vector<std::string>{"link", "Sub Dir"}));

    // Read-only now, as a fresh look tells: DOS keeps it.
    EXPECT_FALSE(DeleteFile32("C:\\Program Files\\A long file.txt"));
    EXPECT_TRUE(image.Exists("drive_c/Program Files/A long file.txt"));
}

}  // namespace
