// The hive reader: whatever parses is written back byte for byte, parses
// again, and still parses after a change of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/machine/registry_hive.h"

using host::registry::Hive;

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "hive fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<Hive> hive = Hive::Parse(text, 1, &error);
    if (!hive) return 0;
    Check(hive->Text() == text, "the text written back differs from the text read");
    Check(Hive::Parse(hive->Text(), 1, &error) != nullptr, "the text written back does not parse");
    Check(Hive::Parse(hive->RenderedText(), 1, &error) != nullptr, "the rendered text does not parse");

    bool made = false;
    auto key = hive->CreateKey(hive->root(), {u"Fuzz", u"Key"}, 2, &made);
    host::registry::Value value;
    value.name = u"Name";
    value.type = 1;
    value.data = std::string("v\0\0\0", 4);
    hive->SetValue(key.get(), value, 3);
    if (!hive->root()->children.empty()) {
        auto first = hive->root()->children.front();
        if (first->children.empty()) hive->DeleteKey(first.get(), 4);
    }
    hive->Commit();
    const std::string changed = hive->Text();
    std::unique_ptr<Hive> again = Hive::Parse(changed, 1, &error);
    Check(again != nullptr, "the changed text does not parse");
    auto found = Hive::Find(again->root(), {u"Fuzz", u"Key"});
    Check(found != nullptr && found->FindValue(u"Name") != nullptr, "the change is not in the changed text");
    return 0;
}
