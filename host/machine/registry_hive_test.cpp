// The hive model: reading every construct Wine writes, writing unchanged
// content back byte for byte, and rewriting only what a change touched.
#include "host/machine/registry_hive.h"

#include <gtest/gtest.h>

#include "host/machine/registry_codepage.h"
#include "host/machine/registry_testing.h"

namespace host::registry {
namespace {

using registry_testing::DiffLines;
using registry_testing::LineDiff;

constexpr uint64_t kLoadTime = 0x1dd9215a0000000ULL;
constexpr uint64_t kNow = 0x1dd921dfe576b00ULL;  // Unix second 1797948540

const char kHeader[] =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
    "#arch=win64\n";

std::unique_ptr<Hive> ParseOrFail(const std::string& text) {
    std::string error;
    std::unique_ptr<Hive> hive = Hive::Parse(std::string(text), kLoadTime, &error);
    EXPECT_TRUE(hive) << error;
    return hive;
}

Value StringValue(std::u16string name, const std::string& ansi) {
    return {std::move(name), kRegSz, AnsiDataToStored(ansi + '\0')};
}

std::vector<std::u16string> Path(std::initializer_list<const char16_t*> names) {
    return {names.begin(), names.end()};
}

class RegistryHiveFixture : public testing::TestWithParam<const char*> {};

// Each hive of a fresh Wine 8.0 prefix: read, written back unchanged, and
// also written afresh from the tree alone, which must give Wine's own text:
// this pins down the renderer on every construct the prefix holds.
TEST_P(RegistryHiveFixture, RoundTripsByteForByte) {
    const std::string dir = registry_testing::WineFixtureDir();
    const std::string original = registry_testing::ReadWhole(dir + "/" + GetParam());
    ASSERT_FALSE(original.empty());
    std::unique_ptr<Hive> hive = ParseOrFail(original);
    ASSERT_TRUE(hive);
    EXPECT_TRUE(hive->Text() == original) << "the kept text differs";
    const std::string rendered = hive->RenderedText();
    const LineDiff diff = DiffLines(original, rendered);
    EXPECT_TRUE(rendered == original)
        << "rendering differs first at\n  " << (diff.removed.empty() ? "" : diff.removed[0])
        << "\nvs\n  " << (diff.added.empty() ? "" : diff.added[0]);
}

INSTANTIATE_TEST_SUITE_P(Wine80Prefix, RegistryHiveFixture,
                         testing::Values("system.reg", "user.reg", "userdef.reg"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(RegistryHive, ReadsTheFixturesConstructs) {
    const std::string dir = registry_testing::WineFixtureDir();
    std::unique_ptr<Hive> system = ParseOrFail(registry_testing::ReadWhole(dir + "/system.reg"));
    std::unique_ptr<Hive> user = ParseOrFail(registry_testing::ReadWhole(dir + "/user.reg"));
    ASSERT_TRUE(system && user);

    auto link =
        Hive::Find(system->root(), Path({u"Software", u"Classes", u"Wow6432Node", u"AppId"}));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isLink);
    const Value* target = link->FindValue(u"SymbolicLinkValue");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type, 6u);
    EXPECT_EQ(BytesToUtf16(target->data).substr(0, 18), u"\\Registry\\Machine\\");

    auto shared =
        Hive::Find(system->root(),
                   Path({u"software", u"microsoft", u"windows", u"currentversion", u"shareddlls"}));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->name, u"SharedDLLs");
    const Value* count = shared->FindValue(u"c:\\windows\\system\\x.dll");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->type, kRegDword);
    EXPECT_EQ(count->data, std::string("\3\0\0\0", 4));
    EXPECT_EQ(shared->modified, 0x1dd9215a3987496ULL);

    auto fonts = Hive::Find(system->root(), Path({u"Software", u"Microsoft", u"Windows NT",
                                                  u"CurrentVersion", u"FontLink", u"SystemLink"}));
    ASSERT_TRUE(fonts);
    const Value* multi = fonts->FindValue(u"Meiryo");
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->type, kRegMultiSz);
    EXPECT_EQ(StoredDataToAnsi(multi->data).substr(0, 25),
              std::string("SEGOEUI.TTF,Segoe UI\0YUGO", 25));

    auto globe = Hive::Find(user->root(), Path({u"Control Panel", u"International",
                                                u"\xd83c\xdf0e\xd83c\xdf0f\xd83c\xdf0d"}));
    EXPECT_TRUE(globe);
}

// Blocks Wine 8.0 wrote for a value set on HKEY_CURRENT_USER itself and for
// a key created with a class (RegCreateKeyExA), which the fixture lacks.
TEST(RegistryHive, RendersTheRootAndClassesAsWine) {
    const std::string text = std::string(kHeader) +
                             "\n[] 1797949004\n#time=1dd921f12b9aca6\n\"RootValue\"=\"r\"\n"
                             "\n[Software\\\\QuarnProbe2\\\\WithClass] 1797948614\n"
                             "#time=1dd921e2a2a65de\n#class=\"My \\\"Class\\\"\"\n";
    std::unique_ptr<Hive> hive = ParseOrFail(text);
    ASSERT_TRUE(hive);
    EXPECT_EQ(hive->RenderedText(), text);
    auto key = Hive::Find(hive->root(), Path({u"Software", u"QuarnProbe2", u"WithClass"}));
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->className);
    EXPECT_EQ(*key->className, u"My \"Class\"");
    // Without values the root is not written, although it has no block
    // of a subkey to stand for it either.
    ASSERT_TRUE(hive->DeleteValue(hive->root().get(), u"rootvalue", kNow));
    hive->Commit();
    EXPECT_EQ(hive->Text(), std::string(kHeader) +
                                "\n[Software\\\\QuarnProbe2\\\\WithClass] 1797948614\n"
                                "#time=1dd921e2a2a65de\n#class=\"My \\\"Class\\\"\"\n");
}

TEST(RegistryHive, RefusesWhatIsNotAHive) {
    const std::string notHives[] = {
        "",
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n",
        std::string(kHeader) + "\n[Key] 1\n#time=1\n\"broken\"=what\n",
        std::string(kHeader) + "\n[Key 1\n",
        std::string(kHeader) + "\n[Key] 1\n#time=xyz\n",
    };
    for (const std::string& text : notHives) {
        std::string error;
        EXPECT_FALSE(Hive::Parse(std::string(text), kLoadTime, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST(RegistryHive, NamesMatchWithoutCaseAndKeepTheirs) {
    std::unique_ptr<Hive> hive = Hive::Empty(kHeader, kLoadTime);
    bool created = false;
    auto key =
        hive->CreateKey(hive->root(), Path({u"Software", u"\xc9t\xc9 Mixed"}), kNow, &created);
    EXPECT_TRUE(created);
    auto again =
        hive->CreateKey(hive->root(), Path({u"SOFTWARE", u"\xe9T\xe9 mIXED"}), kNow, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again, key);
    EXPECT_EQ(key->name, u"\xc9t\xc9 Mixed");

    ASSERT_TRUE(hive->SetValue(key.get(), StringValue(u"CaseName", "1"), kNow));
    ASSERT_TRUE(hive->SetValue(key.get(), StringValue(u"casename", "2"), kNow));
    ASSERT_EQ(key->values().size(), 1u);
    EXPECT_EQ(key->values()[0].name, u"CaseName");
    EXPECT_EQ(StoredDataToAnsi(key->values()[0].data), std::string("2", 2));
    hive->Commit();
    EXPECT_NE(hive->Text().find("[Software\\\\\\xc9t\\xc9 Mixed] 1797948540\n"), std::string::npos);
}

// The orders Wine 8.0 listed for these names (RegEnumKeyExA, RegEnumValueA)
// and wrote them in: by the lower-case characters, '_' before the letters.
TEST(RegistryHive, KeepsWinesOrder) {
    std::unique_ptr<Hive> hive = Hive::Empty(kHeader, kLoadTime);
    bool created = false;
    for (const char16_t* name : {u"b", u"A", u"_", u"Z", u"a1", u"Br[ack]et", u"Quo\"te",
                                 u"\xe9t\xe9", u"\xc9T\xc9z", u"Mixed Case"}) {
        hive->CreateKey(hive->root(), Path({name}), kNow, &created);
    }
    std::vector<std::u16string> keys;
    for (const auto& child : hive->root()->children) keys.emplace_back(child->name);
    EXPECT_EQ(keys,
              (std::vector<std::u16string>{u"_", u"A", u"a1", u"b", u"Br[ack]et", u"Mixed Case",
                                           u"Quo\"te", u"Z", u"\xe9t\xe9", u"\xc9T\xc9z"}));
    for (const char16_t* name : {u"B_order", u"a_order", u"_order", u"Z_order", u"", u"bin"}) {
        hive->SetValue(hive->root()->children[0].get(), StringValue(name, "x"), kNow);
    }
    std::vector<std::u16string> values;
    for (const Value& value : hive->root()->children[0]->values()) values.push_back(value.name);
    EXPECT_EQ(values, (std::vector<std::u16string>{u"", u"_order", u"a_order", u"B_order", u"bin",
                                                   u"Z_order"}));
    hive->Commit();
    // The text lists the keys in the same order; a parent with subkeys and no
    // values of its own is not written.
    const std::string text = hive->Text();
    EXPECT_LT(text.find("[_]"), text.find("[A]"));
    EXPECT_LT(text.find("[Br\\[ack\\]et]"), text.find("[Mixed Case]"));
    EXPECT_LT(text.find("[Z]"), text.find("[\\xe9t\\xe9]"));
    EXPECT_EQ(hive->Text(), hive->RenderedText());
}

TEST(RegistryHive, AChangeRewritesOnlyItsKey) {
    const std::string text = std::string(kHeader) +
                             "\n[A] 1797944949\n#time=1dd9215a16cba06\n\"v\"=\"1\"\n"
                             "\n[B] 1797944949\n#time=1dd9215a16cba06\n\"Unusual\"  =  dword:2a\n"
                             "\n[C] 1797944949\n#time=1dd9215a16cba06\n\"w\"=hex:01,02\n";
    std::unique_ptr<Hive> hive = ParseOrFail(text);
    ASSERT_TRUE(hive);
    auto b = Hive::Find(hive->root(), Path({u"b"}));
    ASSERT_TRUE(b);
    ASSERT_TRUE(hive->SetValue(b.get(), StringValue(u"new", "x"), kNow));
    hive->Commit();
    const LineDiff diff = DiffLines(text, hive->Text());
    // Only B's lines, now in Wine's form.
    EXPECT_EQ(diff.removed, (std::vector<std::string>{"[B] 1797944949", "#time=1dd9215a16cba06",
                                                      "\"Unusual\"  =  dword:2a"}));
    EXPECT_EQ(diff.added,
              (std::vector<std::string>{"[B] 1797948540", "#time=1dd921dfe576b00", "\"new\"=\"x\"",
                                        "\"Unusual\"=dword:0000002a"}));
    // Setting the same data again is no change at all.
    EXPECT_FALSE(hive->SetValue(b.get(), StringValue(u"NEW", "x"), kNow + 1));
    EXPECT_FALSE(hive->HasPendingChanges());
}

TEST(RegistryHive, NewKeysGoWhereWineWritesThem) {
    const std::string text = std::string(kHeader) +
                             "\n[Apps\\\\First] 1797944949\n#time=1dd9215a16cba06\n"
                             "\n[Apps\\\\Third] 1797944949\n#time=1dd9215a16cba06\n\"v\"=\"3\"\n"
                             "\n[Zoo] 1797944949\n#time=1dd9215a16cba06\n";
    std::unique_ptr<Hive> hive = ParseOrFail(text);
    ASSERT_TRUE(hive);
    bool created = false;
    hive->CreateKey(hive->root(), Path({u"apps", u"Second", u"Deep"}), kNow, &created);
    ASSERT_TRUE(created);
    hive->Commit();
    // Only the new leaf is written: its parents have subkeys and no values.
    const LineDiff diff = DiffLines(text, hive->Text());
    EXPECT_TRUE(diff.removed.empty());
    EXPECT_EQ(diff.added, (std::vector<std::string>{"[Apps\\\\Second\\\\Deep] 1797948540",
                                                    "#time=1dd921dfe576b00", ""}));
    EXPECT_EQ(hive->Text(), hive->RenderedText());
    // The existing parent's time moved with the new subkey.
    EXPECT_EQ(Hive::Find(hive->root(), Path({u"Apps"}))->modified, kNow);
}

TEST(RegistryHive, DeletesOnlyKeysWithoutSubkeys) {
    std::unique_ptr<Hive> hive = Hive::Empty(kHeader, kLoadTime);
    bool created = false;
    auto only = hive->CreateKey(hive->root(), Path({u"Emptied", u"Only"}), kLoadTime, &created);
    hive->Commit();
    auto parent = Hive::Find(hive->root(), Path({u"Emptied"}));
    EXPECT_FALSE(hive->DeleteKey(parent.get(), kNow));
    EXPECT_FALSE(hive->DeleteKey(hive->root().get(), kNow));
    ASSERT_TRUE(hive->DeleteKey(only.get(), kNow));
    hive->Commit();
    EXPECT_TRUE(only->deleted);
    // The parent, a key of its own now without subkeys, is written, with the
    // time of the deletion, as Wine 8.0 wrote "Emptied" after deleting
    // "Emptied\Only".
    EXPECT_EQ(hive->Text(),
              std::string(kHeader) + "\n[Emptied] 1797948540\n#time=1dd921dfe576b00\n");
}

TEST(RegistryHive, RollbackRestoresTextAndTree) {
    const std::string text = std::string(kHeader) +
                             "\n[A] 1797944949\n#time=1dd9215a16cba06\n\"v\"=\"1\"\n"
                             "\n[A\\\\Leaf] 1797944949\n#time=1dd9215a16cba06\n"
                             "\n[B] 1797944949\n#time=1dd9215a16cba06\n\"w\"=hex:01,02\n";
    std::unique_ptr<Hive> hive = ParseOrFail(text);
    ASSERT_TRUE(hive);
    auto a = Hive::Find(hive->root(), Path({u"A"}));
    auto leaf = Hive::Find(hive->root(), Path({u"A", u"Leaf"}));
    bool created = false;
    hive->SetValue(a.get(), StringValue(u"v", "2"), kNow);
    hive->DeleteValue(Hive::Find(hive->root(), Path({u"B"})).get(), u"w", kNow);
    hive->DeleteKey(leaf.get(), kNow);
    hive->CreateKey(hive->root(), Path({u"New", u"Chain"}), kNow, &created);
    ASSERT_NE(hive->Text(), text);
    hive->Rollback();
    EXPECT_EQ(hive->Text(), text);
    EXPECT_FALSE(leaf->deleted);
    EXPECT_EQ(Hive::Find(hive->root(), Path({u"A", u"Leaf"})), leaf);
    EXPECT_FALSE(Hive::Find(hive->root(), Path({u"New"})));
    EXPECT_EQ(a->modified, 0x1dd9215a16cba06ULL);
    EXPECT_EQ(StoredDataToAnsi(a->FindValue(u"v")->data), std::string("1", 2));
}

TEST(RegistryHive, KeepsDuplicateAndUnknownLines) {
    // A hand-edited file: a key named twice, an option this store does not
    // know, a comment, CRLF line ends.
    const std::string text = std::string(kHeader) +
                             "\n[K] 1797944949\r\n#time=1dd9215a16cba06\r\n#future=1\r\n;note\r\n"
                             "\"a\"=\"1\"\r\n"
                             "\n[L] 1797944949\n#time=1dd9215a16cba06\n"
                             "\n[k] 1797944949\n#time=1dd9215a16cba06\n\"b\"=\"2\"\n";
    std::unique_ptr<Hive> hive = ParseOrFail(text);
    ASSERT_TRUE(hive);
    EXPECT_EQ(hive->Text(), text);
    auto k = Hive::Find(hive->root(), Path({u"K"}));
    ASSERT_EQ(k->values().size(), 2u);
    ASSERT_TRUE(hive->DeleteValue(k.get(), u"b", kNow));
    hive->Commit();
    // The key is written once, where it first stood, with what it holds.
    EXPECT_EQ(hive->Text(), std::string(kHeader) +
                                "\n[K] 1797948540\n#time=1dd921dfe576b00\n#future=1\n\"a\"=\"1\"\n"
                                "\n[L] 1797944949\n#time=1dd9215a16cba06\n");
}

// A key's values are read from its lines only when first used: after the
// keys around it changed or went, from each of its blocks, a byte list
// continued over several lines (the last key's up to the end of the file).
TEST(RegistryHive, ReadsAKeysValuesWhenFirstUsed) {
    const std::string text = std::string(kHeader) +
                             "\n[A] 1797944949\r\n#time=1dd9215a16cba06\r\n\"bin\"=hex:01,\\\r\n  02,\\\r\n  03\r\n"
                             "\n[B] 1797944949\n#time=1dd9215a16cba06\n\"v\"=\"1\"\n"
                             "\n[a] 1797944949\n#time=1dd9215a16cba06\n\"bin\"=dword:00000007\n@=\"d\"\n"
                             "\n[C] 1797944949\n#time=1dd9215a16cba06\n\"tail\"=hex:04,\\\n  05\n\n";
    std::unique_ptr<Hive> hive = ParseOrFail(text);
    ASSERT_TRUE(hive);
    auto b = Hive::Find(hive->root(), Path({u"B"}));
    ASSERT_TRUE(hive->SetValue(b.get(), StringValue(u"v", "2"), kNow));
    ASSERT_TRUE(hive->DeleteKey(b.get(), kNow));
    hive->Commit();

    auto a = Hive::Find(hive->root(), Path({u"A"}));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->values().size(), 2u);
    EXPECT_EQ(a->values()[0].name, u"bin");
    EXPECT_EQ(a->values()[0].type, kRegDword);  // the second block's data
    EXPECT_EQ(a->values()[0].data, std::string("\7\0\0\0", 4));
    EXPECT_EQ(a->values()[1].name, u"");
    auto c = Hive::Find(hive->root(), Path({u"C"}));
    ASSERT_TRUE(c);
    const Value* tail = c->FindValue(u"TAIL");
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->data, "\4\5");
    // Read first in a hive where nothing changed, the byte list over three
    // lines is whole.
    std::unique_ptr<Hive> fresh = ParseOrFail(text.substr(0, text.find("\n[B]")));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Hive::Find(fresh->root(), Path({u"A"}))->FindValue(u"bin")->data, "\1\2\3");
}

}  // namespace
}  // namespace host::registry
