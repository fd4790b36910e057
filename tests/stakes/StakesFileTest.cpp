// The stakes file on real files: the record layout byte by byte, series of
// stakes for several draws, deleting by rows and by condition, and the checks
// at start-up of damaged files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <ostream>

#include "TestSupport.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "stakes/StakesFile.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Builds a manual six-number stake; hits -1 (the default) means unchecked, and any hits of 0 or
// more also sets Checked.
TStakeRec Stake(std::int32_t draw, TCombination numbers, std::int32_t hits = -1) {
    TStakeRec r;
    r.Kind = TStakeKind::Manual;
    r.Draw = draw;
    r.Stake.Count = 6;
    for (std::size_t i = 0; i < 6; ++i) r.Stake.Values[i] = numbers[i];
    r.Hits.Count = hits;
    r.Checked = hits >= 0;
    // The raw amount carries four decimal places, so -100000 is -10.0000, as the layout test below
    // spells out.
    r.Profit = TMoney::FromRaw(-100000);
    r.SetComment("Ставка");
    return r;
}

// The buffer starts as zeros, so any byte EncodeStakeRec does not write compares as zero.
std::string Bytes(const TStakeRec& rec) {
    std::string out(TStakeRec::kFileSize, '\0');
    EncodeStakeRec(rec, reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

TEST(StakeRecord, LayoutByteByByte) {
    TStakeRec r = Stake(1501, {1, 2, 3, 4, 5, 6});
    r.Sample = 100;
    const std::string b = Bytes(r);
    // Worked out by hand: version 2, kind 1, two zero bytes, 1501 = 0x05DD,
    // checked 0 and three zeros, sample 100, count 6 and the numbers, result
    // zero, hits -1, profit -10.0000 = -100000 = 0xFFFFFFFFFFFE7960, comment
    // "Ставка" in code page 1251 behind its length byte.
    std::string expected(
        "\x02\x01\x00\x00\xDD\x05\x00\x00\x00\x00\x00\x00\x64\x00\x00\x00"
        "\x06\x00\x00\x00\x01\x02\x03\x04\x05\x06\x00\x00"
        "\x00\x00\x00\x00\x00\x00\x00\x00"
        "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x60\x79\xFE\xFF\xFF\xFF\xFF\xFF"
        "\x06\xD1\xF2\xE0\xE2\xEA\xE0",
        63);
    // The literal's length is given as 63 because it holds NUL bytes, which would end a plain C
    // string. The rest of the 312-byte record is zero padding.
    expected.resize(TStakeRec::kFileSize, '\0');
    EXPECT_EQ(b, expected);
    // Decoding the bytes gives a record equal to the one encoded, so the layout works in both
    // directions.
    EXPECT_EQ(DecodeStakeRec(reinterpret_cast<const std::uint8_t*>(b.data())), r);
    EXPECT_EQ(r.Comment(), "Ставка");
}

TEST(StakeRecord, BlankRecordIsASeparator) {
    const std::string b = Bytes(BlankStake());
    std::string expected(TStakeRec::kFileSize, '\0');
    expected[0] = 2;
    // Bytes 4..7 hold Draw in little-endian order, so -1 is four 0xFF bytes; the same holds for
    // Hits.Count at 36..39.
    for (int i = 4; i < 8; ++i) expected[static_cast<std::size_t>(i)] = '\xFF';    // Draw -1
    for (int i = 36; i < 40; ++i) expected[static_cast<std::size_t>(i)] = '\xFF';  // Hits.Count -1
    EXPECT_EQ(b, expected);
    EXPECT_TRUE(BlankStake().IsSeparator());
}

// Each case writes one byte at Offset into an encoded sound record and names a piece of the damage
// text that StakeDamage is expected to give.
struct DamageCase {
    const char* Name;
    std::size_t Offset;
    std::uint8_t Value;
    const char* Why;  // part of the reason, "" for a sound record
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }
};

class StakeDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(StakeDamageTest, IsReportedBeforeItIndexesAnything) {
    // The base record is checked with 0 hits, so its hits field is valid and only the changed byte
    // can make it damaged.
    std::string b = Bytes(Stake(10, {1, 2, 3, 4, 5, 6}, 0));  // checked, no hits
    b[GetParam().Offset] = static_cast<char>(GetParam().Value);
    const std::string why = StakeDamage(DecodeStakeRec(reinterpret_cast<const std::uint8_t*>(b.data())));
    if (*GetParam().Why == '\0') {
        EXPECT_EQ(why, "");
    } else {
        EXPECT_NE(why.find(GetParam().Why), std::string::npos) << why;
    }
}

// Offsets follow the layout: 0 version, 16..19 the count, 20..27 the eight number slots, 36 the
// hits. With a count of 8, slots 7 and 8 are still zero, which gives "число ставки 0". Setting
// byte 19 to 0x80 sets the count's sign bit. A hits count of 7 is more than the record's 6
// numbers.
INSTANTIATE_TEST_SUITE_P(Records, StakeDamageTest,
                         testing::Values(DamageCase{"Sound", 0, 2, ""},
                                         DamageCase{"EightNumbers", 16, 8, "число ставки 0"},
                                         DamageCase{"CountAboveEight", 16, 9, "количество чисел ставки 9"},
                                         DamageCase{"NegativeCount", 19, 0x80, "количество чисел ставки"},
                                         DamageCase{"HitsAboveNumbers", 36, 7, "количество совпадений 7"},
                                         DamageCase{"NumberAbove48", 21, 49, "число ставки 49"},
                                         DamageCase{"WrongVersion", 0, 3, "версия записи 3"}),
                         [](const auto& row) { return std::string(row.param.Name); });

// dir_ is declared before file_, so the folder exists before file_ is built from its path; members
// are built in the order they are declared.
class StakesFileTest : public testing::Test {
  protected:
    fs::path Path() const { return dir_ / "CorvelLotto_6x48.lsk"; }
    // Reads every record in one ReadRange call, into a vector sized to Count.
    std::vector<TStakeRec> All() {
        std::vector<TStakeRec> out(static_cast<std::size_t>(file_.Count()));
        file_.ReadRange(0, out);
        return out;
    }
    // Separator records show up here as draw -1.
    std::vector<std::int32_t> Draws() {
        std::vector<std::int32_t> out;
        for (const auto& r : All()) out.push_back(r.Draw);
        return out;
    }
    test::TempDir dir_;
    TStakesFile file_{dir_ / "CorvelLotto_6x48.lsk"};
};

// Append with 3 draws writes the stake for draws 100, 101 and 102, with a separator between each
// pair. The second series also begins with a separator because the file already holds records.
TEST_F(StakesFileTest, SeriesForThreeDrawsAfterAStakeAndInAnEmptyFile) {
    ASSERT_TRUE(file_.Open().empty());
    file_.Append(Stake(100, {1, 2, 3, 4, 5, 6}), 3);
    EXPECT_EQ(Draws(), (std::vector<std::int32_t>{100, -1, 101, -1, 102}));
    file_.Append(Stake(200, {7, 8, 9, 10, 11, 12}), 3);
    EXPECT_EQ(Draws(), (std::vector<std::int32_t>{100, -1, 101, -1, 102, -1, 200, -1, 201, -1, 202}));
    // The separators are blank records, byte for byte.
    EXPECT_EQ(Bytes(file_.Read(1)), Bytes(BlankStake()));
    // 11 records × 312 bytes = 3432 bytes.
    EXPECT_EQ(fs::file_size(Path()), 11u * 312u);
}

TEST_F(StakesFileTest, RefusedAppendsWriteNothing) {
    ASSERT_TRUE(file_.Open().empty());
    file_.Append(Stake(5, {1, 2, 3, 4, 5, 6}));
    // A stake that is already checked (2 hits) is refused.
    EXPECT_THROW(file_.Append(Stake(6, {1, 2, 3, 4, 5, 6}, 2)), EInvalidArgument);  // checked already
    // Draws INT32_MAX-1, INT32_MAX and INT32_MAX+1 would be needed, and the last does not fit in
    // int32, so the append is refused.
    EXPECT_THROW(file_.Append(Stake(INT32_MAX - 1, {1, 2, 3, 4, 5, 6}), 3), EInvalidArgument);
    // A series of zero draws is refused.
    EXPECT_THROW(file_.Append(Stake(6, {1, 2, 3, 4, 5, 6}), 0), EInvalidArgument);
    // A batch with one refused stake writes none of it.
    const TStakeRec batch[] = {Stake(7, {1, 2, 3, 4, 5, 6}), Stake(8, {1, 2, 3, 4, 5, 6}, 0)};
    // The second stake of the batch is checked, so neither stake is written and only draw 5
    // remains.
    EXPECT_THROW(file_.Append(batch), EInvalidArgument);
    EXPECT_EQ(Draws(), (std::vector<std::int32_t>{5}));
    // INT32_MAX-2 + 2 = INT32_MAX, the highest draw that fits.
    file_.Append(Stake(INT32_MAX - 2, {1, 2, 3, 4, 5, 6}), 3);  // just fits
    EXPECT_EQ(All().back().Draw, INT32_MAX);
}

// Kept lists the draws left after deleting by Condition against Value.
struct ConditionCase {
    const char* Name;
    TStakeCondition Condition;
    int Value;
    std::vector<std::int32_t> Kept;  // draws left; -1 is the separator
    friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.Name; }
};

class StakesDeleteByCondition : public StakesFileTest, public testing::WithParamInterface<ConditionCase> {};

TEST_P(StakesDeleteByCondition, KeepsSeparatorsAndTheOthers) {
    // Draw numbers name the stakes: 1 unchecked (-1 hits), 2 with 0 hits,
    // 3 with 3, 4 with 6, and a separator between 2 and 3.
    ASSERT_TRUE(file_.Open().empty());
    // The blank record in the middle shows that deleting by condition never removes separators.
    const TStakeRec recs[] = {Stake(1, {1, 2, 3, 4, 5, 6}), Stake(2, {1, 2, 3, 4, 5, 6}, 0), BlankStake(),
                              Stake(3, {1, 2, 3, 4, 5, 6}, 3), Stake(4, {1, 2, 3, 4, 5, 6}, 6)};
    // Checked stakes cannot be appended; they are written as checking would.
    for (const TStakeRec& r : recs) {
        // Each record is appended unchecked and then overwritten in place with its checked form,
        // because Append refuses checked stakes.
        TStakeRec unchecked = r;
        unchecked.Checked = false;
        file_.Append(unchecked);
        file_.Write(file_.Count() - 1, r);
    }
    // Each row removes the stakes whose hit count meets the condition.
    file_.DeleteByCondition(GetParam().Condition, GetParam().Value);
    EXPECT_EQ(Draws(), GetParam().Kept);
    // Only the stakes file is left in the folder, with no temporary or backup file.
    EXPECT_EQ(test::FolderEntries(dir_.path()), std::vector<std::string>{"CorvelLotto_6x48.lsk"});
}

// Hits per draw: 1 → -1, 2 → 0, 3 → 3, 4 → 6. Less than 1 removes draw 1 too, because an unchecked
// stake counts -1 hits. Equal 5 matches nothing, and Greater 3 removes only draw 4.
INSTANTIATE_TEST_SUITE_P(Conditions, StakesDeleteByCondition,
                         testing::Values(ConditionCase{"EqualThree", TStakeCondition::Equal, 3, {1, 2, -1, 4}},
                                         ConditionCase{"GreaterThree", TStakeCondition::Greater, 3, {1, 2, -1, 3}},
                                         ConditionCase{"AtLeastThree", TStakeCondition::AtLeast, 3, {1, 2, -1}},
                                         ConditionCase{
                                             "LessOneTakesUncheckedToo", TStakeCondition::Less, 1, {-1, 3, 4}},
                                         ConditionCase{"AtMostZero", TStakeCondition::AtMost, 0, {-1, 3, 4}},
                                         ConditionCase{"EqualFiveNone", TStakeCondition::Equal, 5, {1, 2, -1, 3, 4}}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The arguments to DeleteRange are a first index and a count: DeleteRange(1, 2) removes records 1
// and 2, which are draws 2 and 3.
TEST_F(StakesFileTest, DeleteRangeAndClearRewriteTheWholeFile) {
    ASSERT_TRUE(file_.Open().empty());
    for (int d = 1; d <= 5; ++d) file_.Append(Stake(d, {1, 2, 3, 4, 5, 6}));
    // The inode numbers before and after show whether the path now names a different file.
    struct stat before {};
    ASSERT_EQ(::stat(Path().c_str(), &before), 0);
    file_.DeleteRange(1, 2);
    EXPECT_EQ(Draws(), (std::vector<std::int32_t>{1, 4, 5}));
    struct stat after {};
    ASSERT_EQ(::stat(Path().c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file is renamed over the old one";
    // Records 2..4 do not exist in a three-record file, so the call is refused and Count stays 3.
    EXPECT_THROW(file_.DeleteRange(2, 3), EInvalidArgument);
    EXPECT_EQ(file_.Count(), 3);
    // The reopened file is the new one: appending goes on behind it.
    file_.Append(Stake(9, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Draws(), (std::vector<std::int32_t>{1, 4, 5, 9}));
    // Clear leaves an empty file in place, and no other entry in the folder.
    file_.Clear();
    EXPECT_EQ(file_.Count(), 0);
    EXPECT_EQ(fs::file_size(Path()), 0u);
    EXPECT_EQ(test::FolderEntries(dir_.path()), std::vector<std::string>{"CorvelLotto_6x48.lsk"});
}

TEST_F(StakesFileTest, PartialTrailingRecordCostsOnlyThatRecord) {
    std::string whole = Bytes(Stake(1, {1, 2, 3, 4, 5, 6})) + Bytes(Stake(2, {7, 8, 9, 10, 11, 12}));
    // 100 stray bytes follow two whole 312-byte records.
    const std::string damaged = whole + std::string(100, '\x07');  // a crash while appending
    test::WriteBytes(Path(), damaged);
    // Open cuts the file back to whole records and keeps the damaged bytes in the first numbered
    // backup. It gives two warnings; the first states the size of the partial record.
    const auto warnings = file_.Open();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("неполной записью (100 байт)"), std::string::npos) << warnings[0];
    EXPECT_EQ(test::ReadBytes(Path()), whole);
    EXPECT_EQ(test::ReadBytes(dir_ / "CorvelLotto_6x48.lsk.1.bak"), damaged);
    EXPECT_EQ(Draws(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(StakesFileTest, OldVersionIsEmptiedAfterABackup) {
    std::string old = Bytes(Stake(1, {1, 2, 3, 4, 5, 6}));
    // Byte 0 is the record version; 1 is older than the current 2.
    old[0] = 1;
    test::WriteBytes(Path(), old);
    const auto warnings = file_.Open();
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "Обнаружен файл ставок устаревшей версии - имеющиеся в файле ставки будут удалены!");
    // The old-version file is emptied after it is copied to the backup.
    EXPECT_EQ(file_.Count(), 0);
    EXPECT_EQ(test::ReadBytes(dir_ / "CorvelLotto_6x48.lsk.1.bak"), old);
}

// Every repair keeps its own copy, named in its warning; an earlier copy is
// never written over, and only the oldest go once a few are kept.
TEST_F(StakesFileTest, RepairsKeepNumberedBackupsAndRemoveOnlyTheOldest) {
    const std::string whole = Bytes(Stake(1, {1, 2, 3, 4, 5, 6}));
    // Backups without a number, and ones whose number part is not a number, are never removed.
    test::WriteBytes(dir_ / "CorvelLotto_6x48.lsk.bak", "kept from an older version");
    test::WriteBytes(dir_ / "CorvelLotto_6x48.lsk.x.bak", "not a numbered backup");
    // Each round adds 1..7 stray bytes, so every Open repairs the file and writes the next
    // numbered backup. Close comes before the next round so that Open checks the file again.
    for (int repair = 1; repair <= 7; ++repair) {
        const std::string damaged = whole + std::string(static_cast<std::size_t>(repair), '\x07');
        test::WriteBytes(Path(), damaged);
        const auto warnings = file_.Open();
        const std::string backup = "CorvelLotto_6x48.lsk." + std::to_string(repair) + ".bak";
        ASSERT_EQ(warnings.size(), 2u);
        EXPECT_NE(warnings[1].find((dir_ / backup).string()), std::string::npos) << warnings[1];
        EXPECT_EQ(test::ReadBytes(dir_ / backup), damaged);
        file_.Close();
    }
    // After seven repairs only numbers 3..7 are left: the five newest are kept, the two oldest are
    // gone, and the other two backups are untouched.
    EXPECT_EQ(test::FolderEntries(dir_.path()),
              (std::vector<std::string>{"CorvelLotto_6x48.lsk", "CorvelLotto_6x48.lsk.3.bak",
                                        "CorvelLotto_6x48.lsk.4.bak", "CorvelLotto_6x48.lsk.5.bak",
                                        "CorvelLotto_6x48.lsk.6.bak", "CorvelLotto_6x48.lsk.7.bak",
                                        "CorvelLotto_6x48.lsk.bak", "CorvelLotto_6x48.lsk.x.bak"}));
    // The next number follows the highest one there, not the count.
    EXPECT_EQ(NextBackupPath(Path()), dir_ / "CorvelLotto_6x48.lsk.8.bak");
}

TEST_F(StakesFileTest, DamagedRecordsAreReportedAndKept) {
    std::string second = Bytes(Stake(2, {1, 2, 3, 4, 5, 6}));
    // Byte 16 is the count of numbers; 12 is more than a record's eight slots.
    second[16] = 12;  // twelve numbers in an eight-number record
    const std::string bytes = Bytes(Stake(1, {1, 2, 3, 4, 5, 6})) + second;
    test::WriteBytes(Path(), bytes);
    const auto warnings = file_.Open();
    ASSERT_EQ(warnings.size(), 1u);
    // The message calls the second record "запись 1", so record numbers here start at 0.
    EXPECT_NE(warnings[0].find("поврежденных записей: 1 (первая - запись 1: количество чисел ставки 12"),
              std::string::npos)
        << warnings[0];
    // A damaged record is only reported: the file is left byte for byte as it was.
    EXPECT_EQ(test::ReadBytes(Path()), bytes);
}

TEST_F(StakesFileTest, AFifoInTheFilesPlaceIsRefusedWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until a writer appears, so if Open waited, the
    // test would hang instead of failing.
    ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
    EXPECT_THROW(file_.Open(), EFileError);
    EXPECT_FALSE(file_.IsOpen());
}

TEST_F(StakesFileTest, FindAndRecentDraws) {
    ASSERT_TRUE(file_.Open().empty());
    // Checked stakes for draws 10, 10, 11, 12 and an unchecked one for 13.
    const std::int32_t draws[] = {10, 10, 11, 12};
    // Each stake is appended unchecked and then rewritten in place as checked with 1 hit.
    for (std::int32_t d : draws) {
        file_.Append(Stake(d, {1, 2, 3, 4, 5, 6}));
        file_.Write(file_.Count() - 1, Stake(d, {1, 2, 3, 4, 5, 6}, 1));
    }
    file_.Append(Stake(13, {6, 5, 4, 3, 2, 1}));
    TStakeNumbers numbers;
    numbers.Count = 6;
    numbers.Values = {6, 5, 4, 3, 2, 1, 0, 0};
    // Find matches draw 13 even though its numbers are given in a different order.
    EXPECT_TRUE(file_.Find(13, numbers));  // the same numbers in another order
    // Draw 12 holds a six-number stake, so a five-number query does not match it.
    EXPECT_FALSE(file_.Find(12, TStakeNumbers{5, {1, 2, 3, 4, 5, 0, 0, 0}}));
    // The last two checked draws are 11 and 12, in records 2 and 3. The unchecked draw 13 is not
    // counted, as the limit of 10 below shows: it yields 3 draws, not 4.
    EXPECT_EQ(file_.CountRecentDraws(2).Count, 2);
    EXPECT_EQ(file_.CountRecentDraws(2).Start, 2);  // draws 11 and 12 start at record 2
    EXPECT_EQ(file_.CountRecentDraws(10).Count, 3);
    EXPECT_EQ(file_.CountRecentDraws(10).Start, 0);
}

}  // namespace
}  // namespace corvel
