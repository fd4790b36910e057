/*
 * Validates wheel terms, builds a binomial table by Pascal's rule at compile time for n up to 64,
 * and turns a ticket bit set into its numbers, text and sort order, with number n at bit n - 1.
 */
#include "wheels/WheelTerms.h"

#include <algorithm>

#include "i18n/Texts.h"
#include "model/Format.h"

namespace corvel {
namespace {

constexpr int kMaxBinomialN = 64;

constexpr auto kBinomials = [] {
    std::array<std::array<std::uint64_t, kMaxBinomialN + 1>, kMaxBinomialN + 1> c{};
    for (int n = 0; n <= kMaxBinomialN; ++n) {
        c[n][0] = 1;
        // C(n - 1, n) is zero, so for k = n only the first term counts.
        for (int k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0);
    }
    return c;
}();

}  // namespace

std::optional<std::string> WheelTermsError(const TWheelTerms& terms) {
    if (terms.Numbers < kWheelMinNumbers || terms.Numbers > kWheelMaxNumbers)
        return Format(texts::kWheelNumbersRange, {kWheelMinNumbers, kWheelMaxNumbers, terms.Numbers});
    if (terms.Guarantee < 1 || terms.Guarantee > kWheelTicketSize)
        return Format(texts::kWheelGuaranteeRange, {kWheelTicketSize, terms.Guarantee});
    if (terms.Condition < terms.Guarantee || terms.Condition > kWheelMaxCondition)
        return Format(texts::kWheelConditionRange, {terms.Guarantee, kWheelMaxCondition, terms.Condition});
    return std::nullopt;
}

std::uint64_t Binomial(int n, int k) {
    // Out-of-range arguments give 0, which is the count of k-subsets when k < 0 or k > n; n beyond
    // the table also gives 0.
    if (n < 0 || n > kMaxBinomialN || k < 0 || k > n) return 0;
    return kBinomials[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

std::vector<int> NumbersOf(TWheelTicket set) {
    std::vector<int> numbers;
    for (; set; set &= set - 1) numbers.push_back(std::countr_zero(set) + 1);
    return numbers;
}

TWheelTicket TicketOf(const std::array<std::uint8_t, kWheelTicketSize>& numbers) {
    TWheelTicket t = 0;
    for (const std::uint8_t n : numbers) t |= NumberBit(n);
    return t;
}

std::string NumbersText(TWheelTicket set) {
    std::string text;
    for (const int n : NumbersOf(set)) {
        if (!text.empty()) text += ' ';
        // Each number is padded to two digits, so 7 is written as 07.
        text += Format("%.2d", {n});
    }
    return text;
}

void SortTickets(std::vector<TWheelTicket>& tickets) {
    // Of two different sets the one holding the smallest number they do not
    // share comes first in the lexicographic order of their ascending numbers.
    std::sort(tickets.begin(), tickets.end(), [](TWheelTicket a, TWheelTicket b) {
        // differ & -differ isolates the lowest number where the sets differ, and a comes first
        // when it holds that number: for {1, 2, ...} against {1, 3, ...} that number is 2, held by
        // a. Equal sets give false, as a strict order needs.
        const TWheelTicket differ = a ^ b;
        return differ != 0 && (a & differ & -differ) != 0;
    });
}

}  // namespace corvel
