/*
 * Each function hands its argument unchanged to the function of the same name in the corvel
 * namespace and returns that result; the comment length limit is the constant
 * kMaxStakeCommentChars.
 */
#include "app/StakeInput.h"

#include "stakes/StakeInput.h"

namespace corvel::app {

TExpected<TCombination> ParseStakeNumbers(std::string_view text) { return corvel::ParseStakeNumbers(text); }

TExpected<TCombination> ParseTypedNumbers(std::string_view text) { return corvel::ParseTypedNumbers(text); }

TCheck CheckStakeComment(std::string_view utf8) { return corvel::CheckStakeComment(utf8); }

std::size_t MaxStakeCommentChars() { return kMaxStakeCommentChars; }

long long StakeNumbersSum(std::string_view text) { return corvel::StakeNumbersSum(text); }

std::uint64_t StakesFileGrowth(std::uint64_t stakes, int draws) { return corvel::StakesFileGrowth(stakes, draws); }

}  // namespace corvel::app
