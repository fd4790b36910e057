#pragma once

// The promise of a wheel checked straight from its definition, for the tests
// to hold the engine against: every P-subset of 1..V is built as a list of
// numbers in lexicographic order and compared with every ticket number by
// number. No bit sets, no pruning, nothing shared with the engine's check.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvel::test {

using Numbers = std::vector<int>;

struct BruteCheck {
    std::uint64_t Total = 0;
    std::uint64_t Uncovered = 0;
    std::vector<Numbers> FirstUncovered;
    std::vector<std::int64_t> Appearances;  // [n - 1]
};

// Calls fn with every k-subset of 1..v, ascending inside, in lexicographic order.
inline void ForEachChoice(int v, int k, const std::function<void(const Numbers&)>& fn) {
    Numbers chosen;
    std::function<void(int)> pick = [&](int from) {
        if (static_cast<int>(chosen.size()) == k) {
            fn(chosen);
            return;
        }
        for (int n = from; n <= v; ++n) {
            chosen.push_back(n);
            pick(n + 1);
            chosen.pop_back();
        }
    };
    pick(1);
}

inline int Shared(const Numbers& a, const Numbers& b) {
    int shared = 0;
    for (const int x : a)
        for (const int y : b) shared += x == y;
    return shared;
}

inline BruteCheck BruteForceCheck(const std::vector<Numbers>& tickets, int v, int t, int p, std::size_t keep = 10) {
    BruteCheck check;
    check.Appearances.assign(static_cast<std::size_t>(v), 0);
    for (const Numbers& ticket : tickets)
        for (const int n : ticket)
            if (n >= 1 && n <= v) ++check.Appearances[static_cast<std::size_t>(n - 1)];
    ForEachChoice(v, p, [&](const Numbers& drawn) {
        ++check.Total;
        for (const Numbers& ticket : tickets)
            if (Shared(ticket, drawn) >= t) return;
        ++check.Uncovered;
        if (check.FirstUncovered.size() < keep) check.FirstUncovered.push_back(drawn);
    });
    return check;
}

// A set of numbers as the engine holds it (number n at bit n - 1) and back,
// written here on their own so that the tests do not lean on the engine's.
inline std::uint64_t Mask(const Numbers& numbers) {
    std::uint64_t mask = 0;
    for (const int n : numbers) mask |= std::uint64_t{1} << (n - 1);
    return mask;
}

inline Numbers Unmask(std::uint64_t mask) {
    Numbers numbers;
    for (int n = 1; n <= 64; ++n)
        if (mask >> (n - 1) & 1) numbers.push_back(n);
    return numbers;
}

inline std::vector<std::uint64_t> Masks(const std::vector<Numbers>& sets) {
    std::vector<std::uint64_t> masks;
    for (const Numbers& s : sets) masks.push_back(Mask(s));
    return masks;
}

inline std::vector<Numbers> Unmasks(const std::vector<std::uint64_t>& masks) {
    std::vector<Numbers> sets;
    for (const std::uint64_t m : masks) sets.push_back(Unmask(m));
    return sets;
}

}  // namespace corvel::test
