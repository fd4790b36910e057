#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Expected.h"
#include "model/GameSettings.h"
#include "model/GameSettingsFile.h"
#include "model/Money.h"

// The settings dialogs' fields as a person types them (game settings,
// shredding formulas, proxy): each check accepts, or refuses with the text to
// show, the same for every front end.
namespace corvel::app {

// --- game settings ---

// One cell of the segment grid: empty (counts as 1) or 1..9; the segment a
// cell stands for (1 when empty or not acceptable).
TCheck CheckSegmentCell(std::string_view text);
std::uint8_t SegmentCellValue(std::string_view text);

// The stake cost: a non-negative amount, "." or "," as the separator.
TCheck CheckCostText(std::string_view text);
std::optional<TMoney> ParseCostText(std::string_view text);

// A weight coefficient: a decimal number, "." or "," as the separator.
std::optional<long double> ParseCoefficientText(std::string_view text);

// The prize table, row i for i matched numbers; a prize that is not readable
// or is negative counts as 0.
std::vector<TProfit> ProfitsFromPrizeTexts(const std::vector<std::string>& texts);

// The whole record: geometry, cost, prizes and segments within their ranges.
TCheck ValidateConfig(const TConfigData& config);

// --- shredding formulas ---

// Formula number 1..3, and the three formulas with their digit counts.
TCheck CheckShreddingFormula(int number, std::string_view formula);
TCheck ValidateShredding(const std::array<std::string, 3>& formulas, const std::array<std::int32_t, 3>& digits);

// --- proxy ---

// Server, user name and password storable, the port within ProxyPortRange()
// in manual mode.
TCheck ValidateProxy(const TProxySettings& proxy);
TIntRange ProxyPortRange();
// Whether a text can be stored in a settings file as it is.
bool IsStorableSettingText(std::string_view utf8);
// The record the proxy dialog stores on OK.
TProxySettings ProxyDialogResult(TProxySettings edited);

}  // namespace corvel::app
