// Versions of four fields, compared field by field.
#include <gtest/gtest.h>

#include "update/UpdateVersion.h"

namespace corvel::update {
namespace {

// One row of the table: Name also names the test instance through the lambda that closes the
// suite, and an empty Fields means the text must be refused.
struct ParseCase {
    const char* Name;
    const char* Text;
    std::optional<std::array<std::uint32_t, 4>> Fields;
};

class VersionParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(VersionParsing, ReadsOneToFourNumbers) {
    const ParseCase& c = GetParam();
    const auto v = ParseVersion(c.Text);
    // Presence is compared first and stops the test on a mismatch, so *c.Fields below is only
    // reached when both sides hold a value.
    ASSERT_EQ(v.has_value(), c.Fields.has_value()) << c.Text;
    if (v) {
        EXPECT_EQ(v->Fields, *c.Fields) << c.Text;
    }
}

// The names must be distinct and usable as test names, since the last lambda turns each row's Name
// into its instance's name.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionParsing,
    ::testing::Values(ParseCase{"Four", "1.2.3.4", std::array<std::uint32_t, 4>{1, 2, 3, 4}},
                      ParseCase{"EverySeparator", "2,0-0_5", std::array<std::uint32_t, 4>{2, 0, 0, 5}},
                      ParseCase{"MissingFieldsAreZero", "1.9", std::array<std::uint32_t, 4>{1, 9, 0, 0}},
                      ParseCase{"Spaces", " 3.1.4.1 ", std::array<std::uint32_t, 4>{3, 1, 4, 1}},
                      ParseCase{"NineDigits", "999999999", std::array<std::uint32_t, 4>{999999999, 0, 0, 0}},
                      ParseCase{"Empty", "", std::nullopt}, ParseCase{"EmptyField", "1..2", std::nullopt},
                      ParseCase{"TrailingSeparator", "1.2.", std::nullopt},
                      ParseCase{"FiveFields", "1.2.3.4.5", std::nullopt}, ParseCase{"Letters", "1.2b", std::nullopt},
                      ParseCase{"Sign", "-1.2", std::nullopt}, ParseCase{"TenDigits", "1234567890", std::nullopt},
                      ParseCase{"PathLike", "1.2/../3", std::nullopt}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(VersionOrder, EveryFieldCountsNotOnlyTheBuildNumber) {
    const auto v = [](const char* t) { return *ParseVersion(t); };
    // The build number alone would call 2.0.0.5 older than 1.9.9.7.
    EXPECT_GT(v("2.0.0.5"), v("1.9.9.7"));
    EXPECT_GT(v("1.10"), v("1.9.99.99"));
    EXPECT_LT(v("1.2.3.4"), v("1.2.3.5"));
    // Missing fields parse as zero, so the short and the full form are equal.
    EXPECT_EQ(v("1.2"), v("1.2.0.0"));
    // Text() writes back all four fields, trailing zeros included.
    EXPECT_EQ(v("0.1.0").Text(), "0.1.0.0");
}

}  // namespace
}  // namespace corvel::update
