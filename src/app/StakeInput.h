#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/Expected.h"
#include "model/GameConstants.h"

// A stake as a person types it, in the stake dialogs and on the command line
// alike: the numbers, the comment, and what the stakes add to the file.
namespace corvel::app {

// Exactly six different numbers 1..48 separated by ";" or ",", spaces
// allowed; given back ascending. Anything else: texts::kBadCombination.
TExpected<TCombination> ParseStakeNumbers(std::string_view text);
// The same in the order typed.
TExpected<TCombination> ParseTypedNumbers(std::string_view text);

// The comment of a new stake (UTF-8): required, at most
// MaxStakeCommentChars(), and every character one that code page 1251 holds.
TCheck CheckStakeComment(std::string_view utf8);
std::size_t MaxStakeCommentChars();

// The live sum beside the numbers field: every word that reads as a whole
// number counts, the rest is ignored.
long long StakeNumbersSum(std::string_view text);

// The bytes that `stakes` stakes for `draws` draws each add to the stakes
// file at most, separators included.
std::uint64_t StakesFileGrowth(std::uint64_t stakes, int draws);

}  // namespace corvel::app
