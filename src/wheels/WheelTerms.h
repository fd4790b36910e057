#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The terms of a wheel (a covering system) and its tickets as bit sets.
//
// A wheel over V chosen numbers is a list of six-number tickets; it promises
// "T if P": whenever P of the V numbers are drawn, at least one ticket holds
// T of them. Inside the wheel engine number n (1..V) is bit n - 1 of a
// 64-bit word, so a ticket, a drawn set and their intersection are single
// words and an intersection's size is one popcount.
namespace corvel {

using TWheelTicket = std::uint64_t;

inline constexpr int kWheelTicketSize = 6;
inline constexpr int kWheelMinNumbers = 7;
inline constexpr int kWheelMaxNumbers = 48;
// A draw holds six numbers, so a condition over more of them is never met.
inline constexpr int kWheelMaxCondition = 6;
// The largest system the generator builds (its file stays far below the
// size limit of a system file).
inline constexpr std::uint64_t kWheelMaxTickets = 1'000'000;

struct TWheelTerms {
    int Numbers = 0;    // V: how many numbers the wheel spreads over
    int Guarantee = 0;  // T: matched numbers promised in one ticket
    int Condition = 0;  // P: drawn numbers among the V that the promise needs
    bool operator==(const TWheelTerms&) const = default;
};

// Why the terms cannot be a wheel (Russian text), nothing when they can:
// V in 7..48, 1 <= T <= 6, T <= P <= 6.
std::optional<std::string> WheelTermsError(const TWheelTerms& terms);

// C(n, k) for 0 <= n <= 64; zero when k is outside 0..n.
std::uint64_t Binomial(int n, int k);

inline TWheelTicket NumberBit(int number) { return TWheelTicket{1} << (number - 1); }
// The numbers 1..count as bits.
inline TWheelTicket FirstNumbers(int count) { return count >= 64 ? ~TWheelTicket{0} : (TWheelTicket{1} << count) - 1; }

// The numbers of a set, ascending (1-based).
std::vector<int> NumbersOf(TWheelTicket set);

// A ticket from six numbers 1..48 (no check that they differ).
TWheelTicket TicketOf(const std::array<std::uint8_t, kWheelTicketSize>& numbers);

// The numbers of a set as text, two digits each, separated by spaces
// ("01 02 03 04 05 07"), as system files hold their lines.
std::string NumbersText(TWheelTicket set);

// Sorts the tickets by their numbers, lexicographically, so that a system
// reads the same whatever order the search left its tickets in.
void SortTickets(std::vector<TWheelTicket>& tickets);

}  // namespace corvel
