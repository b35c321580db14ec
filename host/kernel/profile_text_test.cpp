// The INI text engine on its own: what it finds, and that an edit changes
// the lines it concerns and nothing else, whatever the line ends.
#include "host/kernel/profile_text.h"

#include <gtest/gtest.h>

namespace {

using host::profile::DeleteKey;
using host::profile::DeleteSection;
using host::profile::FindValue;
using host::profile::KeyNames;
using host::profile::SetValue;

TEST(ProfileText, FindsValuesWithTheirQuotes) {
    // One text covers blanks around '=' and after the closing quote, an empty value, a line
    // without '=' and a ';' line.
    const std::string text = "[S]\r\nq = \"a b\" \r\nempty=\r\nbare\r\n;c=1\r\n";
    EXPECT_EQ(FindValue(text, "s", "Q"), "\"a b\"");
    EXPECT_EQ(FindValue(text, "S", "empty"), "");
    // Nothing, unlike the empty string above: the line is there but has no '='.
    EXPECT_EQ(FindValue(text, "S", "bare"), std::nullopt);
    EXPECT_EQ(FindValue(text, "S", ";c"), "1");
    EXPECT_EQ(FindValue(text, "T", "q"), std::nullopt);
    // bare has no value and ;c starts with ';', so neither is listed, though ;c was found by name
    // above.
    EXPECT_EQ(KeyNames(text, "S"), (std::vector<std::string>{"q", "empty"}));
}

TEST(ProfileText, EditsKeepOtherLinesAndTheirEnds) {
    struct Case {
        const char* what;
        std::string text;
        // A lambda without captures converts to this pointer type, so a row's edit works only on
        // the string passed in.
        bool (*edit)(std::string*);
        std::string expected;
    } cases[] = {
        {"replace, CR ends", "[S]\rA=1\rB=2\r", [](std::string* t) { return SetValue(t, "S", "A", "x"); },
         "[S]\rA=x\rB=2\r"},
        {"append after a CR-ended line", "[S]\rA=1\r[T]\r",
         [](std::string* t) { return SetValue(t, "S", "N", "v"); }, "[S]\rA=1\rN=v\r\n[T]\r"},
        {"append after an unended line", "[S]\rA=1", [](std::string* t) { return SetValue(t, "S", "N", "v"); },
         "[S]\rA=1\r\nN=v\r\n"},
        {"LF CR is two ends", "[S]\n\rA=1\n\r[T]\n\r", [](std::string* t) { return SetValue(t, "S", "N", "v"); },
         "[S]\n\rA=1\nN=v\r\n\r[T]\n\r"},
        {"delete, LF ends", "[S]\nA=1\nB=2\n", [](std::string* t) { return DeleteKey(t, "S", "A"); },
         "[S]\nB=2\n"},
        {"delete section, CR ends", "[S]\rA=1\r\r[T]\rB=2\r",
         [](std::string* t) { return DeleteSection(t, "s"); }, "[T]\rB=2\r"},
        {"new section after CR", "[S]\rA=1\r", [](std::string* t) { return SetValue(t, "T", "k", "v"); },
         "[S]\rA=1\r[T]\r\nk=v\r\n"},
        {"value with a line end", "[S]\r\n", [](std::string* t) { return SetValue(t, "S", "k", "a\r\nb"); },
         "[S]\r\nk=a\r\nb\r\n"},
    };
    // Not const, because the edit changes c.text in place. The whole result is then compared, so a
    // changed byte on another line fails the row too.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.edit(&c.text));
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(ProfileText, ReportsEditsThatChangeNothing) {
    // The blanks around v show that the comparison uses the trimmed value, and the header on the
    // first line leaves the nameless section without lines.
    const std::string original = "[S]\r\nk = v \r\nbare\r\n";
    struct Case {
        const char* what;
        bool (*edit)(std::string*);
        // The result expected from the edit. A blank at the end of a value counts as a change,
        // since only leading blanks are dropped before comparing.
        bool changes;
    } cases[] = {
        {"same value", [](std::string* t) { return SetValue(t, "S", "K", "  v"); }, false},
        {"same value but trailing blank", [](std::string* t) { return SetValue(t, "S", "k", "v "); }, true},
        {"empty for a bare key", [](std::string* t) { return SetValue(t, "S", "bare", ""); }, true},
        {"missing key", [](std::string* t) { return DeleteKey(t, "S", "x"); }, false},
        {"missing section", [](std::string* t) { return DeleteKey(t, "T", "k"); }, false},
        {"missing section, whole", [](std::string* t) { return DeleteSection(t, "T"); }, false},
        {"empty top section", [](std::string* t) { return DeleteSection(t, ""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a fresh copy, so one row's edit cannot affect the next.
        std::string text = original;
        EXPECT_EQ(c.edit(&text), c.changes);
        if (!c.changes) {
            EXPECT_EQ(text, original);
        }
    }
}

}  // namespace
