/*
 * Forwards the settings dialogs' field checks and parsers to the model's settings validation, so
 * every front end gets the same verdicts and messages. The cost and coefficient parsers reuse the
 * general money and decimal readers, and the proxy port range is the model's kProxyPortRange
 * constant.
 */
#include "app/SettingsInput.h"

#include "model/SettingsValidation.h"

namespace corvel::app {

TCheck CheckSegmentCell(std::string_view text) { return corvel::CheckSegmentCell(text); }

std::uint8_t SegmentCellValue(std::string_view text) { return corvel::SegmentCellValue(text); }

TCheck CheckCostText(std::string_view text) { return corvel::CheckCostText(text); }

// Parses with the general money reader; nothing here is specific to costs.
std::optional<TMoney> ParseCostText(std::string_view text) { return ParseMoneyText(text); }

std::optional<long double> ParseCoefficientText(std::string_view text) { return ParseDecimalText(text); }

std::vector<TProfit> ProfitsFromPrizeTexts(const std::vector<std::string>& texts) {
    return corvel::ProfitsFromPrizeTexts(texts);
}

TCheck ValidateConfig(const TConfigData& config) { return corvel::ValidateConfig(config); }

TCheck CheckShreddingFormula(int number, std::string_view formula) {
    return corvel::CheckShreddingFormula(number, formula);
}

TCheck ValidateShredding(const std::array<std::string, 3>& formulas, const std::array<std::int32_t, 3>& digits) {
    return corvel::ValidateShredding(formulas, digits);
}

TCheck ValidateProxy(const TProxySettings& proxy) { return corvel::ValidateProxy(proxy); }

TIntRange ProxyPortRange() { return kProxyPortRange; }

bool IsStorableSettingText(std::string_view utf8) { return corvel::IsStorableSettingText(utf8); }

// The edited record is handed over as a whole; the model decides what is kept on OK.
TProxySettings ProxyDialogResult(TProxySettings edited) { return corvel::ProxyDialogResult(std::move(edited)); }

}  // namespace corvel::app
