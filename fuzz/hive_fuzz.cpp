// The hive reader: whatever parses is written back byte for byte, parses
// again, holds the same keys and values as the text rendered from it, and
// still parses after a change of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/machine/registry_hive.h"

using host::registry::Hive;
using host::registry::Node;

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "hive fuzz: %s\n", what);
        std::abort();
    }
}

// The same keys, in the same order, with the same values, walked with a
// stack of its own (keys may nest far deeper than the thread's stack). A
// key said to have values before they are decoded has some after.
bool SameTree(const Node& left, const Node& right) {
    std::vector<std::pair<const Node*, const Node*>> pending{{&left, &right}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        const bool aSaid = a->hasValues();
        const bool bSaid = b->hasValues();
        if (aSaid != !a->values().empty() || bSaid != !b->values().empty()) return false;
        if (a->name != b->name || a->children.size() != b->children.size() ||
            a->values().size() != b->values().size())
            return false;
        for (size_t i = 0; i < a->values().size(); ++i) {
            const auto& x = a->values()[i];
            const auto& y = b->values()[i];
            if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
        }
        for (size_t i = 0; i < a->children.size(); ++i)
            pending.emplace_back(a->children[i].get(), b->children[i].get());
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<Hive> hive = Hive::Parse(std::string(text), 1, &error);
    if (!hive) return 0;
    Check(hive->Text() == text, "the text written back differs from the text read");
    Check(Hive::Parse(hive->Text(), 1, &error) != nullptr, "the text written back does not parse");
    std::unique_ptr<Hive> rendered = Hive::Parse(hive->RenderedText(), 1, &error);
    Check(rendered != nullptr, "the rendered text does not parse");
    Check(SameTree(*hive->root(), *rendered->root()), "the rendered text holds other keys or values");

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
