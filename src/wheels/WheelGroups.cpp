#include "wheels/WheelGroups.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

#include "wheels/WheelBound.h"

namespace corvel {
namespace {

// A covering of the T-subsets of the numbers 1..n (n >= 7): greedy, then
// reduced by the annealing.
std::vector<TWheelTicket> CoverNumbers(int n, int t, TSeededRandom& random, TSearchControl& control) {
    TCoverState state(TWheelTerms{n, t, t});
    std::vector<TWheelTicket> start = GreedyCover(state, random);
    return ReduceCover(state, std::move(start), SchoenheimBound(n, kWheelTicketSize, t), random, control);
}

}  // namespace

int MaxWheelGroups(const TWheelTerms& terms) {
    if (terms.Guarantee < 2) return 1;
    return std::max(1, (terms.Condition - 1) / (terms.Guarantee - 1));
}

TGroupWheel GroupWheel(const TWheelTerms& terms, TSeededRandom& random, TSearchControl& control) {
    const int v = terms.Numbers;
    const int t = terms.Guarantee;
    const int groups = MaxWheelGroups(terms);

    // The tickets each group size needs: none below T, one up to six, and
    // for the sizes near V / groups a covering from the search.
    std::map<int, std::vector<TWheelTicket>> covers;
    for (int n = 0; n <= std::min(kWheelTicketSize, v); ++n)
        covers[n] = n < t ? std::vector<TWheelTicket>{} : std::vector<TWheelTicket>{FirstNumbers(n)};
    std::vector<int> searched;
    const int low = groups == 1 ? v : std::max(kWheelTicketSize + 1, v / groups - 2);
    const int high = groups == 1 ? v : std::min(v, (v + groups - 1) / groups + 2);
    for (int n = low; n <= high; ++n) searched.push_back(n);
    // The sizes nearest the even split first, in case time runs out.
    std::stable_sort(searched.begin(), searched.end(),
                     [&](int a, int b) { return std::abs(a * groups - v) < std::abs(b * groups - v); });
    for (std::size_t i = 0; i < searched.size(); ++i) {
        control.BeginPart(static_cast<int>(searched.size() - i));
        covers[searched[i]] = CoverNumbers(searched[i], t, random, control);
        control.EndPart();
    }

    // The fewest tickets for m numbers in g groups, and the last group's size.
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    const auto width = static_cast<std::size_t>(v + 1);
    std::vector<std::int64_t> fewest(static_cast<std::size_t>(groups + 1) * width, kNone);
    std::vector<int> last(fewest.size(), 0);
    fewest[0] = 0;
    for (int g = 1; g <= groups; ++g)
        for (int m = 0; m <= v; ++m)
            for (const auto& [n, cover] : covers) {
                if (n > m) break;
                const std::int64_t before =
                    fewest[static_cast<std::size_t>(g - 1) * width + static_cast<std::size_t>(m - n)];
                if (before == kNone) continue;
                const std::int64_t total = before + static_cast<std::int64_t>(cover.size());
                std::int64_t& here = fewest[static_cast<std::size_t>(g) * width + static_cast<std::size_t>(m)];
                if (total < here) {
                    here = total;
                    last[static_cast<std::size_t>(g) * width + static_cast<std::size_t>(m)] = n;
                }
            }

    TGroupWheel wheel;
    for (int g = groups, m = v; g > 0 && m > 0; --g) {
        const int n = last[static_cast<std::size_t>(g) * width + static_cast<std::size_t>(m)];
        if (n > 0) wheel.GroupSizes.insert(wheel.GroupSizes.begin(), n);
        m -= n;
    }
    const TWheelTicket all = FirstNumbers(v);
    int offset = 0;
    for (const int n : wheel.GroupSizes) {
        const TWheelTicket group = FirstNumbers(n) << offset;
        for (const TWheelTicket cover : covers[n]) {
            TWheelTicket ticket = cover << offset;
            // A small group's ticket takes the lowest numbers of the others.
            for (TWheelTicket others = all & ~group; std::popcount(ticket) < kWheelTicketSize; others &= others - 1)
                ticket |= others & -others;
            wheel.Tickets.push_back(ticket);
        }
        offset += n;
    }
    // Two small groups can fill up to the same ticket.
    SortTickets(wheel.Tickets);
    wheel.Tickets.erase(std::unique(wheel.Tickets.begin(), wheel.Tickets.end()), wheel.Tickets.end());
    return wheel;
}

}  // namespace corvel
