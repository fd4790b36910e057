#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "model/CombinationEnumeration.h"
#include "model/GameConstants.h"

namespace corvel::test {

// The full list of C(48, 6) combinations, ascending, made once per test binary.
inline const std::vector<TCombination>& AllCombinations() {
    static const std::vector<TCombination> all = [] {
        std::vector<TCombination> v(kAllCombinations);
        EnumerateAllCombinations(v);
        return v;
    }();
    return all;
}

// A piece of the full list whose runs of equal first four numbers look
// complete but are not: a combination changed in its last number, in its
// first four or into a byte outside the game, one left out, runs repeated,
// and a run cut off at the end. Kernels that recognise complete runs must
// count every one of these as it is.
inline const std::vector<TCombination>& RunsWithFaults() {
    static const std::vector<TCombination> list = [] {
        const auto& all = AllCombinations();
        std::vector<TCombination> v(all.begin() + 3'000'000, all.begin() + 3'040'000);
        v[1'000][5] = static_cast<std::uint8_t>(v[1'000][5] == 48 ? 47 : v[1'000][5] + 1);
        v[5'000][2] = static_cast<std::uint8_t>(v[5'000][2] + 1);
        v[9'000][4] = 0;
        v.erase(v.begin() + 13'000);
        const std::vector<TCombination> again(v.begin() + 20'000, v.begin() + 20'500);
        v.insert(v.begin() + 20'500, again.begin(), again.end());
        v.insert(v.begin() + 30'000, v[30'000]);
        v.resize(v.size() - 7);
        return v;
    }();
    return list;
}

// Runs of equal first four numbers with any bytes in them, for the kernels
// that work by runs and must still read every byte as it is: complete runs
// (every pair after the fourth number d in order) behind first three bytes of
// any kind (ascending numbers, any order, repeats, 0, past 48, equal to a
// later number), the same runs with pairs left out as a filter leaves them,
// runs whose last two bytes are any bytes, and a complete run cut off by the
// end of the list. It opens with long runs, as a generated list does.
inline const std::vector<TCombination>& RunsOfAnyBytes() {
    static const std::vector<TCombination> list = [] {
        std::vector<TCombination> v;
        std::mt19937 rng(27);
        std::uniform_int_distribution<int> anyByte(0, 255), coin(0, 9);
        auto run = [&](std::array<int, 3> first, int d, int keepOutOfTen, std::size_t cut = SIZE_MAX) {
            std::size_t pairs = 0;
            for (int e = d + 1; e <= kMaxNumber; ++e)
                for (int f = e + 1; f <= kMaxNumber && pairs < cut; ++f, ++pairs)
                    if (coin(rng) < keepOutOfTen)
                        v.push_back({static_cast<std::uint8_t>(first[0]), static_cast<std::uint8_t>(first[1]),
                                     static_cast<std::uint8_t>(first[2]), static_cast<std::uint8_t>(d),
                                     static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(f)});
        };
        run({1, 4, 9}, 10, 10);
        run({3, 250, 3}, 20, 10);
        for (int r = 0; r < 160; ++r) {
            const int d = 30 + r % 17;  // 30..46: runs of 153 pairs down to 1
            std::array<int, 3> first{};
            switch (r % 5) {
                case 0:  // ascending numbers below d, as the full list has them
                    first = {1 + r % 9, 10 + r % 9, 20 + r % 9};
                    break;
                case 1:  // any bytes
                    first = {anyByte(rng), anyByte(rng), anyByte(rng)};
                    break;
                case 2:  // numbers in any order, some of them after d
                    first = {1 + anyByte(rng) % 48, 1 + anyByte(rng) % 48, 1 + anyByte(rng) % 48};
                    break;
                case 3:  // repeats and the bytes around the game's numbers
                    first = {0, d, r % 2 ? 49 : 48};
                    break;
                default:
                    first = {d - 2, d - 1, d - 1};
                    break;
            }
            if (r % 7 == 3) {
                // The last two bytes anything.
                const int length = 1 + anyByte(rng) % 80;
                for (int i = 0; i < length; ++i)
                    v.push_back({static_cast<std::uint8_t>(first[0]), static_cast<std::uint8_t>(first[1]),
                                 static_cast<std::uint8_t>(first[2]), static_cast<std::uint8_t>(d),
                                 static_cast<std::uint8_t>(anyByte(rng)), static_cast<std::uint8_t>(anyByte(rng))});
            } else {
                run(first, d, r % 4 == 1 ? 8 : 10);
            }
        }
        run({5, 6, 7}, 38, 10, 30);
        return v;
    }();
    return list;
}

// Calls visit(x) with x[0] < ... < x[5] for every combination of 1..48, by
// plain nested loops of the test's own: the reference the brute-force figures
// are counted with, independent of the program's enumeration.
template <class Visit>
void ForEachCombination(Visit&& visit) {
    int x[6];
    for (x[0] = 1; x[0] <= 43; ++x[0])
        for (x[1] = x[0] + 1; x[1] <= 44; ++x[1])
            for (x[2] = x[1] + 1; x[2] <= 45; ++x[2])
                for (x[3] = x[2] + 1; x[3] <= 46; ++x[3])
                    for (x[4] = x[3] + 1; x[4] <= 47; ++x[4])
                        for (x[5] = x[4] + 1; x[5] <= 48; ++x[5]) visit(static_cast<const int(&)[6]>(x));
}

// The number of ways to choose k of n.
constexpr std::int64_t Binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    std::int64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

}  // namespace corvel::test
