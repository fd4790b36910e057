/*
 * Reads the parts of a zip archive held in memory through minizip, whose file callbacks here serve
 * reads and seeks from a string view, with a separate position for each open handle. The
 * constructor walks the central directory once and records each entry's directory position and
 * sizes under its ASCII-lower-cased name. If that walk throws, the constructor closes the handle
 * itself. Read jumps straight to a recorded position and inflates in fixed chunks, checking each
 * chunk against the per-part cap, the remaining total budget and a ratio cap. A part's size is
 * added to the running total only once it has been read whole and verified.
 */
#include "office/ZipArchive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/Format.h"

namespace corvel::office {

namespace {

// The archive's bytes as minizip's "file": every open gets its own read position.
struct TMemoryFile {
    const char* Data = nullptr;
    std::uint64_t Size = 0;
    // Stays within 0..Size, because reads are clamped to what is left and seeks past the end are
    // refused, so Size - Pos never wraps.
    std::uint64_t Pos = 0;
};

// Any mode other than plain reading gets null, which makes minizip's open fail. A fresh
// TMemoryFile for each open keeps handles from moving each other's position.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void* /*filename*/, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    const auto* bytes = static_cast<const std::string_view*>(opaque);
    // With nothrow, a failed allocation yields a null handle, which minizip reports as a failed
    // open.
    return new (std::nothrow) TMemoryFile{bytes->data(), bytes->size(), 0};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* file = static_cast<TMemoryFile*>(stream);
    // E.g. Size 100, Pos 90 and a request of 4096 give n = 10, so a read at the end comes back
    // short and the next one returns 0.
    const std::uint64_t n = std::min<std::uint64_t>(size, file->Size - file->Pos);
    std::memcpy(buf, file->Data + file->Pos, static_cast<std::size_t>(n));
    file->Pos += n;
    return static_cast<uLong>(n);
}

// Nothing is ever written: zero bytes is reported.
uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<TMemoryFile*>(stream)->Pos; }

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* file = static_cast<TMemoryFile*>(stream);
    std::uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = file->Pos;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = file->Size;
            break;
        default:
            return -1;
    }
    // Size - base cannot wrap because base is at most Size. E.g. Size 100, SEEK_CUR from Pos 90:
    // offset 20 is refused since 20 > 10, while offset 10 lands exactly on the end and is allowed.
    if (offset > file->Size - base) return -1;  // past the end: a directory pointing outside the file
    file->Pos = base + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream) {
    delete static_cast<TMemoryFile*>(stream);
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

// Only A to Z change, and other bytes, including those of UTF-8 names, stay as they are, so
// matching ignores case for ASCII letters only.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Parts that inflate to less than this are never refused for their ratio: a
// small part of spaces or repeated tags may well be squeezed a thousand times.
constexpr std::uint64_t kRatioExemptBytes = 1 << 20;

}  // namespace

TZipArchive::TZipArchive(std::string_view bytes, const TReadLimits& limits) : bytes_(bytes), limits_(limits) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = MemoryOpen;
    functions.zread_file = MemoryRead;
    functions.zwrite_file = MemoryWrite;
    functions.ztell64_file = MemoryTell;
    functions.zseek64_file = MemorySeek;
    functions.zclose_file = MemoryClose;
    functions.zerror_file = MemoryError;
    // Points at the member rather than the parameter, so it lives as long as the archive for every
    // open minizip makes.
    functions.opaque = &bytes_;
    zip_ = unzOpen2_64(nullptr, &functions);
    if (!zip_) throw ECorvelError(texts::kOfficeZipDamaged);

    try {
        int rc = unzGoToFirstFile(zip_);
        while (rc == UNZ_OK) {
            // Checked before storing, so the directory may list exactly kMaxZipEntries entries and
            // one more throws.
            if (entries_.size() >= kMaxZipEntries)
                throw ECorvelError(Format(texts::kOfficeTooManyParts, {kMaxZipEntries}));
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                throw ECorvelError(texts::kOfficeZipDamaged);
            unz64_file_pos pos{};
            if (unzGetFilePos64(zip_, &pos) != UNZ_OK) throw ECorvelError(texts::kOfficeZipDamaged);
            // Names longer than 1023 bytes are cut to that length, and the length comes from the
            // directory rather than from a terminator in the buffer.
            const std::size_t length = std::min<std::size_t>(info.size_filename, sizeof name - 1);
            TEntry entry{pos.pos_in_zip_directory, pos.num_of_file, info.compressed_size, info.uncompressed_size,
                         info.flag};
            // A name given twice: the first one counts.
            entries_.emplace(LowerAscii(std::string_view(name, length)), entry);
            rc = unzGoToNextFile(zip_);
        }
        // Any result other than the end of the list means the walk stopped on an entry it could
        // not read.
        if (rc != UNZ_END_OF_LIST_OF_FILE) throw ECorvelError(texts::kOfficeZipDamaged);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here
        // before rethrowing.
        unzClose(zip_);
        throw;
    }
}

TZipArchive::~TZipArchive() { unzClose(zip_); }

bool TZipArchive::Has(std::string_view name) const { return entries_.count(LowerAscii(name)) != 0; }

std::string TZipArchive::Read(std::string_view name, std::uint64_t maxBytes) {
    const auto found = entries_.find(LowerAscii(name));
    if (found == entries_.end()) throw ECorvelError(Format(texts::kOfficeMissingPart, {name}));
    const TEntry& entry = found->second;
    auto damaged = [&] { return ECorvelError(Format(texts::kOfficePartDamaged, {name})); };
    // Bit 0 of the general-purpose flag marks an encrypted entry.
    if (entry.Flag & 1) throw ECorvelError(Format(texts::kOfficePartEncrypted, {name}));

    // This is what remains of the total limit. The min keeps it at 0 once unpacked_ reaches the
    // limit instead of wrapping. E.g. a 100 MB limit with 30 MB already read leaves 70 MB.
    const std::uint64_t budget = limits_.MaxUnpackedBytes - std::min(unpacked_, limits_.MaxUnpackedBytes);
    auto tooLarge = [&] {
        // The per-part message is used when maxBytes is the tighter bound, and the message about
        // the total otherwise.
        if (maxBytes < budget) return ECorvelError(Format(texts::kOfficePartTooLarge, {name, ByteSizeText(maxBytes)}));
        return ECorvelError(Format(texts::kOfficeUnpackedTooLarge, {ByteSizeText(limits_.MaxUnpackedBytes)}));
    };
    const std::uint64_t cap = std::min(maxBytes, budget);
    // The directory's size can refuse a part early; it never lets one through.
    if (entry.UncompressedSize > cap) throw tooLarge();
    // The compressed data cannot be longer than the file that holds it.
    const std::uint64_t compressed = std::min<std::uint64_t>(entry.CompressedSize, bytes_.size());
    // E.g. 10,000 compressed bytes at a ratio of 100 give 1,000,000, which is below the 1 MiB
    // exemption, so the cap is 1 MiB. A ratio of 0 counts as 1.
    const std::uint64_t ratioCap =
        std::max(kRatioExemptBytes, compressed * std::uint64_t{std::max(1u, limits_.MaxCompressionRatio)});

    unz64_file_pos pos{entry.PosInCentralDir, entry.FileNumber};
    // The recorded position lets minizip go to the entry without walking the directory again.
    if (unzGoToFilePos64(zip_, &pos) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK) throw damaged();
    std::string data;
    try {
        constexpr std::size_t kChunk = 256 << 10;
        // Reserving the smaller of the declared size and the ratio cap means a forged directory
        // size cannot make it reserve more than the part is allowed to inflate to.
        data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entry.UncompressedSize, ratioCap)));
        for (;;) {
            const std::size_t before = data.size();
            // The string grows by a chunk, is read into and then shrinks to what came out. The
            // checks therefore run after every chunk, which stops a bomb at most one chunk past a
            // cap.
            data.resize(before + kChunk);
            const int n = unzReadCurrentFile(zip_, data.data() + before, kChunk);
            if (n < 0) throw damaged();
            data.resize(before + static_cast<std::size_t>(n));
            if (n == 0) break;
            if (data.size() > cap) throw tooLarge();
            if (data.size() > ratioCap)
                throw ECorvelError(Format(texts::kOfficeZipBomb, {name, limits_.MaxCompressionRatio}));
        }
    } catch (...) {
        // Its result is ignored here because the exception in flight already reports the failure.
        unzCloseCurrentFile(zip_);
        throw;
    }
    // The checksum is compared only when the whole declared size came out.
    if (unzCloseCurrentFile(zip_) != UNZ_OK || data.size() != entry.UncompressedSize) throw damaged();
    // Counted only after a complete, verified read, so a refused part does not use up the budget.
    unpacked_ += data.size();
    return data;
}

}  // namespace corvel::office
