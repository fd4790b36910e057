/*
 * Keeps per-key replacement texts over the Russian texts built into each TextId. Lookup returns
 * the replacement when one exists and the Russian text otherwise. A TextId's conversion always
 * goes through the single process-wide ActiveStringTable, so changing that table changes every
 * text read afterwards. AllTexts lists the TextIds from the same include files that Texts.h
 * expands.
 */
#include "i18n/StringTable.h"

#include "i18n/Texts.h"

namespace corvel::i18n {

TextId::operator std::string_view() const { return ActiveStringTable().Lookup(*this); }

void StringTable::Set(std::string_view key, std::string text) {
    // Setting an empty text removes the replacement, so the key falls back to Russian.
    if (text.empty()) {
        if (auto it = replaced_.find(key); it != replaced_.end()) replaced_.erase(it);
        return;
    }
    replaced_.insert_or_assign(std::string(key), std::move(text));
}

std::string_view StringTable::Lookup(const TextId& id) const {
    // When no module is applied, this skips the map search entirely.
    if (!replaced_.empty())
        if (auto it = replaced_.find(std::string_view(id.Key)); it != replaced_.end()) return it->second;
    return id.Russian;
}

std::span<const TextId> AllTexts() {
    static constexpr TextId kAll[] = {
#define CORVEL_TEXT(name, ...) texts::k##name,
#include "i18n/Texts.inc"
#include "i18n/TextsCli.inc"
#include "i18n/TextsGui.inc"
#include "i18n/TextsNet.inc"
#include "i18n/TextsOffice.inc"
#include "i18n/TextsWheels.inc"
#include "i18n/TextsLibrary.inc"
#include "i18n/TextsHelp.inc"
#include "i18n/TextsLanguage.inc"
#include "i18n/TextsUpdate.inc"
#undef CORVEL_TEXT
    };
    return kAll;
}

StringTable& ActiveStringTable() {
    // A function-local static is created on first use, and C++ makes that initialisation
    // thread-safe.
    static StringTable table;
    return table;
}

}  // namespace corvel::i18n
