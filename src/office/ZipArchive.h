#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "office/WorkbookReader.h"

// The zip archive of a .xlsx workbook, read from memory with minizip. Every
// part inflated counts against the limits: the total of all parts read, and
// the compression ratio of each part, both checked while the part inflates,
// so a zip bomb is stopped after at most a chunk past the limit whatever
// sizes its directory claims.
namespace corvel::office {

class TZipArchive {
  public:
    // Reads the archive's directory. The bytes must outlive the object.
    // Throws ECorvelError when the directory cannot be read (a truncated or
    // damaged file) or lists more than kMaxZipEntries entries.
    TZipArchive(std::string_view bytes, const TReadLimits& limits);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // Whether the archive has the part; names compare ignoring ASCII case, as
    // the part names of a package do.
    bool Has(std::string_view name) const;

    // The part's inflated bytes. Throws ECorvelError when it is missing,
    // encrypted or damaged (its data, its checksum or its size do not agree
    // with the directory), would inflate beyond maxBytes or the total limit,
    // or inflates too far beyond its compressed size.
    std::string Read(std::string_view name, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

    static constexpr std::size_t kMaxZipEntries = 10'000;

  private:
    struct TEntry {
        std::uint64_t PosInCentralDir = 0;
        std::uint64_t FileNumber = 0;
        std::uint64_t CompressedSize = 0;
        std::uint64_t UncompressedSize = 0;
        unsigned long Flag = 0;
    };

    std::string_view bytes_;  // what minizip reads, through the functions of ZipArchive.cpp
    void* zip_ = nullptr;
    const TReadLimits& limits_;
    std::uint64_t unpacked_ = 0;
    std::unordered_map<std::string, TEntry> entries_;  // by the lower-case name
};

}  // namespace corvel::office
