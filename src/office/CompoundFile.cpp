/*
 * Reads one named stream out of a compound file held in memory. The constructor checks the header,
 * derives the sector size and count, and gathers the whole sector allocation table from the
 * header's entries and the linked extra sectors. Stream then reads the directory through that
 * table, finds a stream entry by case-insensitive name, and follows its chain of sectors. A stream
 * below the cutoff is read through the 64-byte mini sectors of the root entry's data instead.
 * Every inconsistency throws ECorvelError, an absent name gives nothing, and file_ is only a view
 * that the caller's bytes must outlive.
 */
#include "office/CompoundFile.h"

#include <cstdint>
#include <cstring>

#include "i18n/Texts.h"
#include "model/Errors.h"

namespace corvel::office {

namespace {

constexpr std::string_view kSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kDirectoryEntryBytes = 128;
constexpr unsigned kMiniSectorShift = 6;

// Every structural fault, from a short read to a loop in a chain, ends in this one message.
[[noreturn]] void Damaged() { throw ECorvelError(texts::kOfficeXlsStructure); }

// The value is little-endian. Reading past the end throws instead of giving zero, so a truncated
// structure is refused.
std::uint16_t U16(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) Damaged();
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

class TCompoundFile {
  public:
    explicit TCompoundFile(std::string_view file) : file_(file) {
        if (!file.starts_with(kSignature) || file.size() < 512 || U16(file, 0x1C) != 0xFFFE) Damaged();
        const unsigned shift = U16(file, 0x1E);
        // Only sectors of 512 or 4096 bytes (shift 9 or 12) with 64-byte mini sectors are
        // accepted.
        if ((shift != 9 && shift != 12) || U16(file, 0x20) != kMiniSectorShift) Damaged();
        sectorBytes_ = std::size_t{1} << shift;
        // Sector n starts after the header, at (n + 1) sector sizes; a last
        // sector cut short reads as if padded with zeros.
        sectors_ = (file.size() + sectorBytes_ - 1) / sectorBytes_ - 1;

        // The sectors of the allocation table: 109 named in the header, the
        // rest in a chain of sectors of their own.
        const std::uint64_t tableSectors = U32(file, 0x2C);
        // More table sectors than the file has sectors cannot be right, and this check keeps the
        // loops below bounded.
        if (tableSectors > sectors_) Damaged();
        std::vector<std::uint32_t> tableSectorIds;
        for (std::size_t i = 0; i < kHeaderDifatEntries && tableSectorIds.size() < tableSectors; ++i)
            tableSectorIds.push_back(U32(file, 0x4C + 4 * i));
        std::uint32_t difat = U32(file, 0x44);
        // Each extra sector gives sectorBytes / 4 - 1 ids, and its last word links the next one.
        // steps caps the walk at the sector count, so a looping chain throws.
        for (std::size_t steps = 0; tableSectorIds.size() < tableSectors; ++steps) {
            if (difat >= sectors_ || steps >= sectors_) Damaged();
            const std::string_view sector = Sector(difat);
            for (std::size_t i = 0; i + 1 < sectorBytes_ / 4 && tableSectorIds.size() < tableSectors; ++i)
                tableSectorIds.push_back(U32(sector, 4 * i));
            difat = U32(sector, sectorBytes_ - 4);
        }
        // Each table sector holds sectorBytes / 4 next-sector ids, indexed by sector number.
        table_.reserve(tableSectorIds.size() * (sectorBytes_ / 4));
        for (std::uint32_t id : tableSectorIds) {
            if (id >= sectors_) Damaged();
            const std::string_view sector = Sector(id);
            for (std::size_t i = 0; i < sectorBytes_ / 4; ++i) table_.push_back(U32(sector, 4 * i));
        }
        miniCutoff_ = U32(file, 0x38);
        firstDirectorySector_ = U32(file, 0x30);
        firstMiniTableSector_ = U32(file, 0x3C);
        miniTableSectors_ = U32(file, 0x40);
    }

    std::optional<std::string> Stream(const std::vector<std::string_view>& names) {
        // The directory is read to the end of its chain, capped at the file's whole sector area.
        // Each entry takes 128 bytes.
        const std::string directory = Chain(firstDirectorySector_, std::uint64_t(sectors_) * sectorBytes_);
        const std::size_t entries = directory.size() / kDirectoryEntryBytes;
        if (entries == 0) Damaged();
        for (std::string_view wanted : names) {
            // Names are tried in the order given, so an earlier name wins when several exist.
            for (std::size_t e = 0; e < entries; ++e) {
                const std::string_view entry =
                    std::string_view(directory).substr(e * kDirectoryEntryBytes, kDirectoryEntryBytes);
                if (entry[0x42] != 2 || !NameIs(entry, wanted)) continue;  // 2: a stream
                const std::uint32_t start = U32(entry, 0x74);
                // Version 3 files may leave garbage in the size's high half.
                std::uint64_t size = U32(entry, 0x78);
                if (sectorBytes_ == 4096) size |= std::uint64_t{U32(entry, 0x7C)} << 32;
                // The size is capped at the file size, so a huge declared size cannot make Chain
                // or MiniChain grow past the file's bytes.
                size = std::min<std::uint64_t>(size, file_.size());
                // A stream at or above the cutoff lies in ordinary sectors.
                if (size >= miniCutoff_) return Chain(start, size);
                // A small stream lies in the mini stream, the root entry's data,
                // in sectors of 64 bytes with an allocation table of their own.
                const std::string_view root = std::string_view(directory).substr(0, kDirectoryEntryBytes);
                const std::string mini = Chain(U32(root, 0x74), std::min<std::uint64_t>(U32(root, 0x78), file_.size()));
                const std::string miniTableBytes =
                    Chain(firstMiniTableSector_, std::min<std::uint64_t>(miniTableSectors_, sectors_) * sectorBytes_);
                std::vector<std::uint32_t> miniTable(miniTableBytes.size() / 4);
                for (std::size_t i = 0; i < miniTable.size(); ++i) miniTable[i] = U32(miniTableBytes, 4 * i);
                return MiniChain(mini, miniTable, start, size);
            }
        }
        return std::nullopt;
    }

  private:
    std::string_view Sector(std::uint32_t id) const {
        // Sector n starts at (n + 1) * sectorBytes. The start is clamped, so a sector past the end
        // comes back empty or short.
        const std::size_t at = (std::size_t{id} + 1) * sectorBytes_;
        return file_.substr(std::min(at, file_.size()), sectorBytes_);
    }

    // The data of a chain of sectors, up to size bytes.
    std::string Chain(std::uint32_t id, std::uint64_t size) const {
        std::string data;
        // The visited flags make a chain that loops throw. Checking table_.size() as well matters
        // when the table covers fewer ids than sectors_.
        std::vector<bool> visited(sectors_);
        while (id != kEndOfChain && data.size() < size) {
            if (id >= sectors_ || id >= table_.size() || visited[id]) Damaged();
            visited[id] = true;
            const std::string_view sector = Sector(id);
            data.append(sector);
            // A sector cut short at the end of the file is padded with zeros to full size.
            data.append(sectorBytes_ - sector.size(), '\0');
            id = table_[id];
        }
        // For example, a 700-byte stream with 512-byte sectors reads two sectors, 1024 bytes, and
        // is trimmed to 700.
        if (data.size() > size) data.resize(static_cast<std::size_t>(size));
        return data;
    }

    static std::string MiniChain(const std::string& mini, const std::vector<std::uint32_t>& miniTable, std::uint32_t id,
                                 std::uint64_t size) {
        constexpr std::size_t kMiniSector = std::size_t{1} << kMiniSectorShift;
        std::string data;
        std::vector<bool> visited(miniTable.size());
        while (id != kEndOfChain && data.size() < size) {
            const std::size_t at = std::size_t{id} * kMiniSector;
            // Every mini sector must lie wholly inside the mini stream, and a revisited id throws.
            if (id >= miniTable.size() || at + kMiniSector > mini.size() || visited[id]) Damaged();
            visited[id] = true;
            data.append(mini, at, kMiniSector);
            id = miniTable[id];
        }
        if (data.size() > size) data.resize(static_cast<std::size_t>(size));
        return data;
    }

    static bool NameIs(std::string_view entry, std::string_view wanted) {
        // The name is UTF-16 little-endian, and its length field counts bytes including the zero.
        // A 4-character name needs 10.
        const std::size_t bytes = U16(entry, 0x40);  // with the terminating zero
        if (bytes != 2 * (wanted.size() + 1)) return false;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const std::uint16_t c = U16(entry, 2 * i);
            const auto lower = [](std::uint16_t x) { return x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x; };
            // Only ASCII letters are compared without case, and each byte of wanted must match one
            // UTF-16 unit.
            if (lower(c) != lower(static_cast<unsigned char>(wanted[i]))) return false;
        }
        return true;
    }

    std::string_view file_;
    std::size_t sectorBytes_ = 512;
    std::size_t sectors_ = 0;
    std::vector<std::uint32_t> table_;
    std::uint64_t miniCutoff_ = 4096;
    std::uint32_t firstDirectorySector_ = kEndOfChain;
    std::uint32_t firstMiniTableSector_ = kEndOfChain;
    std::uint32_t miniTableSectors_ = 0;
};

}  // namespace

std::optional<std::string> ReadCompoundFileStream(std::string_view file, const std::vector<std::string_view>& names) {
    return TCompoundFile(file).Stream(names);
}

}  // namespace corvel::office
