/*
 * Parses and checks what a user types for a stake: six distinct numbers in range, split by commas
 * or semicolons and returned in typed order or ascending. It also checks a stake comment's length
 * and CP1251 encoding, sums the typed numbers leniently, and estimates how much the stakes file
 * will grow.
 */
#include "stakes/StakeInput.h"

#include <algorithm>

#include "i18n/Texts.h"
#include "model/Cp1251Check.h"
#include "model/Format.h"
#include "model/TextUtil.h"
#include "stakes/StakeRecord.h"

namespace corvel {

TExpected<TCombination> ParseStakeNumbers(std::string_view text) {
    const auto typed = ParseTypedNumbers(text);
    if (!typed) return typed;
    TCombination numbers = *typed;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TExpected<TCombination> ParseTypedNumbers(std::string_view text) {
    // Empty words are dropped, so "1,,2;3" yields three words; exactly six must remain.
    auto words = SplitAny(text, ",;", true);
    std::erase_if(words, [](std::string_view w) { return Trim(w).empty(); });
    if (words.size() != kNumbersPerDraw) return Failure(texts::kBadCombination);
    TCombination numbers{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto v = ToInt64(words[i]);
        if (!v || *v < kMinNumber || *v > kMaxNumber) return Failure(texts::kBadCombination);
        numbers[i] = static_cast<std::uint8_t>(*v);
    }
    // Duplicates are found on a sorted copy, while the typed order is what is returned.
    TCombination ascending = numbers;
    std::sort(ascending.begin(), ascending.end());
    if (std::adjacent_find(ascending.begin(), ascending.end()) != ascending.end())
        return Failure(texts::kBadCombination);
    return numbers;
}

TCheck CheckStakeComment(std::string_view utf8) {
    if (Trim(utf8).empty()) return Failure(texts::kStakeCommentRequired);
    // Characters, not bytes: every byte that does not continue a UTF-8 sequence starts one.
    const auto chars = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (static_cast<std::size_t>(chars) > kMaxStakeCommentChars)
        return Failure(Format(texts::kStakeCommentTooLong, {static_cast<std::int64_t>(kMaxStakeCommentChars)}));
    return CheckCp1251Text(utf8);
}

long long StakeNumbersSum(std::string_view text) {
    long long sum = 0;
    for (std::string_view word : SplitAny(text, ",;", true)) {
        const auto v = ToInt64(Trim(word));
        // Beyond the range of any stake number a word only makes the sum absurd.
        if (v && *v >= -1'000'000 && *v <= 1'000'000) sum += *v;
    }
    return sum;
}

std::uint64_t StakesFileGrowth(std::uint64_t stakes, int draws) {
    if (draws < 1) return 0;
    // Ten stakes over three draws count as 60 records; a single draw counts as 10.
    const std::uint64_t records = stakes * static_cast<std::uint64_t>(draws) * (draws >= 2 ? 2 : 1);
    return records * TStakeRec::kFileSize;
}

}  // namespace corvel
