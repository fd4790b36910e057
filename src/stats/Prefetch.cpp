/*
 * Builds, stores and checks per-method cache files that hold a histogram over the full
 * enumeration. FullHistograms counts every block of combinations with per-thread stat instances
 * and then merges the results. EncodePrefetch turns a histogram into 12-byte records plus a
 * trailer, and DecodePrefetch parses that and cross-checks it. WritePrefetch writes the cache and
 * then a basis file holding the settings text the method read. ReadCurrentPrefetch accepts a cache
 * only while that basis file still equals PrefetchBasis for the current settings.
 */
#include "stats/Prefetch.h"

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <cstring>

#include "model/CombinationEnumeration.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/GameConstants.h"
#include "stats/CustomStat.h"
#include "stats/StatList.h"
#include "stats/families/Shredding.h"

namespace corvel {
namespace {

// Four 16-bit key words (8 bytes) plus one 32-bit count; the trailer has the same size, so a valid
// file length is always a multiple of it.
constexpr std::size_t kRecordSize = 12;

// Appends v little-endian, lowest byte first: 0x01020304 becomes bytes 04 03 02 01, and a negative
// value goes through its unsigned bit pattern.
void PutInt32(std::string& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>(u >> (8 * i));
}

// Inverse of PutInt32; the caller must supply at least four readable bytes.
std::int32_t GetInt32(const unsigned char* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                     std::uint32_t{p[3]} << 24);
}

}  // namespace

std::filesystem::path PrefetchPath(const std::filesystem::path& folder, const std::string& code) {
    return folder / Format("%s_%s.dfc", {kProgramStem, code});
}

// Sorting first puts the records in key order. Each key word is written low byte then high byte,
// so only its low 16 bits reach the file.
std::string EncodePrefetch(TStatDrawArray histogram) {
    SortStatValues(histogram);
    const TStatTotals totals = StatTotals(histogram);
    std::string out;
    out.reserve((histogram.size() + 1) * kRecordSize);
    for (const auto& v : histogram) {
        for (auto w : v.Key) {
            out += static_cast<char>(w & 0xFF);
            out += static_cast<char>(w >> 8);
        }
        PutInt32(out, v.Count);
    }
    // An empty histogram still gets the 12-byte trailer, with 0 as its smallest count.
    PutInt32(out, histogram.empty() ? 0 : totals.MinCount);
    PutInt32(out, totals.MaxCount);
    // The third trailer field is always 0; DecodePrefetch rejects a file where it is not.
    PutInt32(out, 0);
    return out;
}

std::optional<TPrefetchData> DecodePrefetch(const std::string& bytes) {
    // Example: 36 bytes pass and give two records with the trailer at offset 24, while 0 or 30
    // bytes give nothing.
    if (bytes.size() < kRecordSize || bytes.size() % kRecordSize != 0) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t count = bytes.size() / kRecordSize - 1;
    const unsigned char* trailer = p + count * kRecordSize;
    TPrefetchData data;
    if (GetInt32(trailer + 4) == 0) {
        // A largest count of 0 says the cache holds nothing to compare with:
        // it is kept as it is and not used.
        data.AllMin = GetInt32(trailer);
        return data;
    }
    data.Records.resize(count);
    std::int32_t minCount = 0, maxCount = 0;
    for (std::size_t i = 0; i < count; ++i, p += kRecordSize) {
        TPrefetchRecord& r = data.Records[i];
        for (std::size_t w = 0; w < 4; ++w) r.Key[w] = static_cast<std::uint16_t>(p[2 * w] | p[2 * w + 1] << 8);
        r.Count = GetInt32(p + 8);
        // A single negative count makes the whole file invalid; it is not skipped.
        if (r.Count < 0) return std::nullopt;
        // minCount starts from the first record, and maxCount can start at 0 because counts that
        // reach this point are never negative.
        minCount = i == 0 ? r.Count : std::min(minCount, r.Count);
        maxCount = std::max(maxCount, r.Count);
    }
    // After the loop p has moved past every record and points at the trailer.
    data.AllMin = GetInt32(p);
    data.AllMax = GetInt32(p + 4);
    // Records with counts 5 and 9 need a trailer of 5, 9, 0; any other trailer makes the file
    // inconsistent, and nothing is returned.
    if (GetInt32(p + 8) != 0 || data.AllMin != minCount || data.AllMax != maxCount) return std::nullopt;
    return data;
}

std::optional<TPrefetchData> ReadPrefetch(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return DecodePrefetch(ReadFileBytes(file));
}

namespace {
constexpr std::uint8_t kChannelGroup = 3;
constexpr std::uint8_t kMatrixGroup = 4;
constexpr std::uint8_t kSegmentGroup = 5;
constexpr std::uint8_t kShreddingGroup = 12;
}  // namespace

std::string PrefetchBasis(const TStatList& list, int index) {
    // The prefetchable methods that read the settings are those of the
    // channel, matrix, segment and shredding groups, each reading its own
    // part (the same split as the rebuild after the settings dialogs); the
    // others count the numbers alone.
    const TGameSettings& settings = list.Settings;
    const TStatMethod& m = list.Item(index);
    // Each basis line ends in CRLF, and this exact text is compared byte for byte with the stored
    // basis file.
    switch (m.StatClass->Group) {
        case kChannelGroup:
            return Format("ChannelSize=%d\r\n", {settings.Config.ChannelSize});
        case kMatrixGroup:
            return Format("MatrixCols=%d\r\n", {settings.Config.MatrixCols});
        case kSegmentGroup: {
            std::string basis = "Segments=";
            // Segments are joined by commas with none trailing: 3, 5, 7 gives Segments=3,5,7.
            for (std::size_t n = 0; n < settings.Config.MatrixSegments.size(); ++n)
                basis += (n ? "," : "") + std::to_string(settings.Config.MatrixSegments[n]);
            return basis + "\r\n";
        }
        case kShreddingGroup:
            return Format("Formula=%s\r\nDigits=%d\r\n",
                          {ShreddingFormula(settings, m.Param), ShreddingDigits(settings, m.Param)});
        default:
            return {};
    }
}

// Appends to the whole file name rather than replacing its extension: <stem>_<code>.dfc becomes
// <stem>_<code>.dfc.basis.
std::filesystem::path PrefetchBasisPath(const std::filesystem::path& cacheFile) {
    std::filesystem::path path = cacheFile;
    path += ".basis";
    return path;
}

std::optional<TPrefetchData> ReadCurrentPrefetch(const TStatList& list, int index,
                                                 const std::filesystem::path& folder) {
    const std::filesystem::path file = PrefetchPath(folder, list.Item(index).Code());
    std::optional<TPrefetchData> data = ReadPrefetch(file);
    // A silent cache (largest count 0) holds no counts that settings could
    // make wrong: it stays as it is, whatever its basis; so does the cache of
    // a method that reads no settings (an older one may lack a basis file).
    const std::string basis = PrefetchBasis(list, index);
    if (!data || data->AllMax == 0 || basis.empty()) return data;
    const std::filesystem::path basisFile = PrefetchBasisPath(file);
    std::error_code ec;
    // From here a basis is required: a cache without one, or whose basis text differs from the
    // current settings, is reported as absent so that the caller rebuilds it.
    if (!std::filesystem::is_regular_file(basisFile, ec)) return std::nullopt;
    if (ReadFileBytes(basisFile, 64 * 1024) != basis) return std::nullopt;
    return data;
}

// Each thread that runs blocks builds its own stat instances and value arrays when it first asks
// for them, so counting needs no locks; merging happens once, after the whole enumeration.
std::vector<TStatDrawArray> FullHistograms(const TStatList& list, std::span<const int> indexes) {
    struct Local {
        std::vector<std::unique_ptr<TCustomStat>> Stats;
        std::vector<TStatDrawArray> Values;
    };
    tbb::enumerable_thread_specific<Local> locals([&] {
        Local local;
        for (int index : indexes) local.Stats.push_back(list.CreateStat(index));
        local.Values.resize(indexes.size());
        return local;
    });
    ForEachEnumerationBlock([&](std::span<const TCombination> block) {
        Local& local = locals.local();
        for (std::size_t k = 0; k < local.Stats.size(); ++k) local.Stats[k]->SpanHistogram(block, local.Values[k]);
    });
    std::vector<TStatDrawArray> merged(indexes.size());
    // The per-thread arrays are folded into one result per method, and each result is then sorted
    // by key.
    for (const Local& local : locals)
        for (std::size_t k = 0; k < merged.size(); ++k)
            for (const auto& v : local.Values[k]) AddStatValue(merged[k], v, false);
    for (auto& values : merged) SortStatValues(values);
    return merged;
}

TStatDrawArray FullHistogram(const TStatList& list, int index) {
    // The one-element array converts to the span, so a single method takes the same enumeration
    // path as several.
    const int indexes[] = {index};
    return std::move(FullHistograms(list, indexes).front());
}

TPrefetchData WritePrefetch(const TStatList& list, int index, TStatDrawArray histogram,
                            const std::filesystem::path& folder) {
    std::error_code ec;
    // With an error code, create_directories reports no error when the folder already exists.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw EFileError(Format("%s: %s", {folder.string(), SystemErrorText(ec.value())}));
    const std::string bytes = EncodePrefetch(std::move(histogram));
    const std::filesystem::path file = PrefetchPath(folder, list.Item(index).Code());
    const std::filesystem::path basisFile = PrefetchBasisPath(file);
    // Removing a basis that does not exist is not an error. Because the old basis goes before the
    // new cache is written, a crash between the two writes leaves a cache without a basis, and
    // ReadCurrentPrefetch rejects it.
    std::filesystem::remove(basisFile, ec);
    if (ec) throw EFileError(Format("%s: %s", {basisFile.string(), SystemErrorText(ec.value())}));
    WriteFileAtomically(file, bytes);
    WriteFileAtomically(basisFile, PrefetchBasis(list, index));
    // Decoding the bytes just written gives exactly what a later read of the file would, including
    // the trailer's smallest and largest counts.
    return *DecodePrefetch(bytes);
}

TPrefetchData CreatePrefetch(const TStatList& list, int index, const std::filesystem::path& folder) {
    return WritePrefetch(list, index, FullHistogram(list, index), folder);
}

}  // namespace corvel
