/*
 * Lays out the numbers of a window of draws, which ends offset draws before the newest. Window
 * picks the indexes and CountWindow tallies each number newest-first. BuildLayout makes rows of
 * distinct counts and columns of distinct last-draw numbers, both descending. It puts each number
 * in its cell and marks numbers drawn in the draw just after the window. The cell text and colour
 * helpers and the compare list all read these results.
 */
#include "views/Layout.h"

#include <algorithm>
#include <cmath>

namespace corvel {
namespace {

// One number of the window: how often it was drawn and the Number of the newest draw holding it.
struct TShemaRec {
    std::uint8_t Number = 0;
    int Count = 0;
    int LastDraw = 0;
};

// The window's first and last archive index; last < first when there is none.
std::pair<int, int> Window(const TDrawsArray& draws, int length, int offset) {
    // For example, 100 draws, length 10 and offset 2 give last 97 and first 88. An empty archive
    // gives last -1 and first 0, so no window.
    const int last = static_cast<int>(draws.size()) - 1 - std::max(offset, 0);
    const int first = std::max(0, last - std::max(length, 0) + 1);
    return {first, last};
}

// The numbers of the window, newest draw first, each with its count and the
// draw it was drawn in last, in the order they were met.
std::vector<TShemaRec> CountWindow(const TDrawsArray& draws, int first, int last) {
    std::vector<TShemaRec> met;
    // `at` maps each number to its place in `met`, or -1 before it is met. Since draws are scanned
    // newest first, the draw that adds a number is its newest one.
    std::array<int, kMaxNumber + 1> at{};
    at.fill(-1);
    for (int i = last; i >= first; --i) {
        const TDrawRec& draw = draws[static_cast<std::size_t>(i)];
        for (const std::uint8_t n : draw.Numbers) {
            // Values outside 1..kMaxNumber are skipped, so they never reach `at` or `met`.
            if (n < 1 || n > kMaxNumber) continue;
            if (at[n] < 0) {
                at[n] = static_cast<int>(met.size());
                met.push_back({n, 1, draw.Number});
            } else {
                ++met[static_cast<std::size_t>(at[n])].Count;
            }
        }
    }
    return met;
}

}  // namespace

TLayoutMatrix BuildLayout(const TDrawsArray& draws, int length, int offset) {
    TLayoutMatrix m;
    const auto [first, last] = Window(draws, length, offset);
    if (last < first) return m;
    // With offset at least 1, the draw right after the window exists and its numbers become bits
    // of NextDraw (bit n for number n).
    if (offset >= 1 && last + 1 < static_cast<int>(draws.size()))
        for (const std::uint8_t n : draws[static_cast<std::size_t>(last + 1)].Numbers)
            if (n >= 1 && n <= kMaxNumber) m.NextDraw |= std::uint64_t{1} << n;
    const std::vector<TShemaRec> met = CountWindow(draws, first, last);
    for (const TShemaRec& r : met) {
        m.Counts.push_back(r.Count);
        m.LastDraws.push_back(r.LastDraw);
    }
    // Sorting descending and removing repeats gives the row and column headers. Counts 3, 1, 3, 2
    // become 3, 2, 1.
    for (auto* list : {&m.Counts, &m.LastDraws}) {
        std::sort(list->begin(), list->end(), std::greater<>());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    m.Cells.assign(m.Counts.size(), std::vector<TLayoutCell>(m.LastDraws.size()));
    for (const TShemaRec& r : met) {
        // The value always exists in the header, since both headers were built from `met`.
        const auto row = std::find(m.Counts.begin(), m.Counts.end(), r.Count) - m.Counts.begin();
        const auto col = std::find(m.LastDraws.begin(), m.LastDraws.end(), r.LastDraw) - m.LastDraws.begin();
        TLayoutCell& cell = m.Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        cell.Numbers.push_back(r.Number);
        // A cell is marked when any of its numbers is in the next draw.
        cell.Marked = cell.Marked || (m.NextDraw >> r.Number & 1);
    }
    return m;
}

std::string LayoutCellText(const TLayoutMatrix& m, const TLayoutCell& cell) {
    std::string text;
    for (const std::uint8_t n : cell.Numbers) {
        if (!text.empty()) text += ", ";
        const std::string number = std::to_string(n);
        text += (m.NextDraw >> n & 1) ? "[" + number + "]" : number;
    }
    return text;
}

// r and c count from 1 into Cells. A marked cell is green whatever the other settings.
std::uint32_t LayoutCellColour(const TLayoutMatrix& m, int r, int c, bool gradient) {
    if (r >= 1 && c >= 1 && static_cast<std::size_t>(r) <= m.Cells.size() &&
        static_cast<std::size_t>(c) <= m.Cells[static_cast<std::size_t>(r - 1)].size() &&
        m.Cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].Marked)
        return 0x00FF00;
    if (gradient) {
        const double rows = static_cast<double>(std::max<std::size_t>(m.Counts.size(), 1));
        const double cols = static_cast<double>(std::max<std::size_t>(m.LastDraws.size(), 1));
        // Halves go to the even neighbour, as every other rounding of the views.
        auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::nearbyint(v), 0.0, 255.0)); };
        // Red falls and blue rises with the row, and green falls with the column. With 4 rows and
        // r = 2, red is 255 - 77.5 = 177.5, which rounds to 178 (the even neighbour).
        return channel(255 - 155 * r / rows) << 16 | channel(255 - 155 * c / cols) << 8 | channel(100 + 155 * r / rows);
    }
    // Indexes 1-5, 11-15 and so on up to 95 form bands. A cell with exactly one of row and column
    // in a band gets the pink tint, which gives 5 by 5 blocks in a checkerboard.
    auto inBlock = [](int i) { return i >= 1 && i <= 95 && (i - 1) / 5 % 2 == 0; };
    return inBlock(r) != inBlock(c) ? 0xFFEAEA : 0xEAFFEA;
}

TCompareList BuildCompareList(const TDrawsArray& draws, int length, int offset) {
    TCompareList list;
    const auto [first, last] = Window(draws, length, offset);
    if (last < first) return list;
    // The caption shows the window's oldest and newest draw numbers.
    list.Caption = std::to_string(draws[static_cast<std::size_t>(first)].Number) + " - " +
                   std::to_string(draws[static_cast<std::size_t>(last)].Number);
    // Rows keep the order their count was first met, newest first. They are not sorted by count.
    for (const TShemaRec& r : CountWindow(draws, first, last)) {
        auto row =
            std::find_if(list.Rows.begin(), list.Rows.end(), [&](const TCompareRow& x) { return x.Count == r.Count; });
        if (row == list.Rows.end()) {
            list.Rows.push_back({r.Count, std::to_string(r.Number)});
        } else {
            row->Numbers += ", " + std::to_string(r.Number);
        }
    }
    return list;
}

}  // namespace corvel
