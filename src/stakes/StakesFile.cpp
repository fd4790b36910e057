/*
 * Stores stakes as an array of fixed 312-byte records in one file, reached through a POSIX
 * descriptor with positioned reads and writes. The record count is therefore the file size divided
 * by 312, rounded down. Open creates the file or repairs it, backing it up before cutting an old
 * version or a partial tail, and reports damaged records; OpenForReading and OpenAsIs open without
 * repair. Reads, writes and chunk passes check indexes against the current count. Appends grow the
 * file in buffered batches and roll back on failure or stop. Deletions build a new file atomically
 * under the same name and then reopen it.
 */
#include "stakes/StakesFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "i18n/Texts.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/LittleEndian.h"

namespace corvel {
namespace {

// The record size is 64-bit, so index * kRec computes byte offsets in 64 bits for large files.
constexpr std::int64_t kRec = static_cast<std::int64_t>(TStakeRec::kFileSize);
constexpr std::size_t kChunkRecords = TStakesFile::kChunkRecords;

void ReadExactly(int fd, const std::filesystem::path& path, std::uint8_t* out, std::size_t size, std::int64_t at) {
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop continues from where it stopped and
    // retries calls interrupted by a signal.
    while (done < size) {
        const ssize_t n =
            ::pread(fd, out + done, size - done, static_cast<off_t>(at + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(path, errno);
        }
        if (n == 0) ThrowFileError(path, EIO);  // the file shrank under us
        done += static_cast<std::size_t>(n);
    }
}

void WriteExactly(int fd, const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
                  std::int64_t at) {
    std::size_t done = 0;
    // Short writes continue at the offset reached, and EINTR is retried.
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd, data + done, size - done, static_cast<off_t>(at + static_cast<std::int64_t>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

std::int64_t FileSize(int fd, const std::filesystem::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowFileError(path, errno);
    // The size is queried anew on each call, so counts follow every append and truncation made
    // through the descriptor.
    return static_cast<std::int64_t>(st.st_size);
}

// Opens the path when it is a regular file. O_NONBLOCK: a FIFO in its place
// must not block the open; it is refused just after. Without O_CREAT a
// missing file gives -1.
int OpenRegularFile(const std::filesystem::path& path, int flags) {
    // The mode 0644 matters only when O_CREAT creates a new file.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        // Only a missing file opened without O_CREAT is a plain answer (-1); every other failure
        // throws.
        if (errno == ENOENT && (flags & O_CREAT) == 0) return -1;
        ThrowFileError(path, errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat itself failed, st stays zeroed, S_ISDIR is false, and EINVAL is reported.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        ThrowFileError(path, err);
    }
    return fd;
}

}  // namespace

bool StakeMatchesCondition(int h, TStakeCondition condition, int value) {
    switch (condition) {
        case TStakeCondition::Equal:
            return h == value;
        case TStakeCondition::Greater:
            return h > value;
        case TStakeCondition::AtLeast:
            return h >= value;
        case TStakeCondition::Less:
            return h < value;
        case TStakeCondition::AtMost:
            return h <= value;
    }
    // Reached for a condition value outside the enum.
    return false;
}

TStakesFile::TStakesFile(std::filesystem::path path) : path_(std::move(path)) {}

TStakesFile::~TStakesFile() { Close(); }

void TStakesFile::Close() {
    // Resetting to -1 makes Close repeatable and makes later checked accesses throw
    // kStakesNotOpen, while Count reports 0.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TStakesFile::Reopen() {
    Close();
    // With O_CREAT a missing file is created empty, so fd_ is a valid descriptor afterwards.
    fd_ = OpenRegularFile(path_, O_RDWR | O_CREAT);
}

std::vector<std::string> TStakesFile::Open() {
    Reopen();
    std::vector<std::string> warnings;
    const std::int64_t size = FileSize(fd_, path_);
    // An empty file, whether new or not, needs no checks.
    if (size == 0) return warnings;

    std::uint8_t first = 0;
    ReadExactly(fd_, path_, &first, 1, 0);
    // Only the first byte, which is the first record's version, decides whether the whole file
    // counts as an old version.
    const bool oldVersion = first != TStakeRec::kVersion;
    // These are the bytes past the last whole record; for example, a 3125-byte file holds 10
    // records (3120 bytes) and a 5-byte tail.
    const std::int64_t partial = size % kRec;
    if (oldVersion || partial != 0) {
        // Nothing is cut before a copy of the file as it was is on the disk,
        // under a new name: earlier backups stay.
        const std::filesystem::path backupPath = NextBackupPath(path_);
        {
            TAtomicFileWriter backup(backupPath, 0600);
            std::vector<std::uint8_t> buffer(kChunkRecords * TStakeRec::kFileSize);
            // The file is copied in chunk-sized pieces through the same descriptor, so memory use
            // does not grow with the file.
            for (std::int64_t at = 0; at < size;) {
                const std::size_t n = static_cast<std::size_t>(
                    std::min<std::int64_t>(size - at, static_cast<std::int64_t>(buffer.size())));
                ReadExactly(fd_, path_, buffer.data(), n, at);
                backup.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), n));
                at += static_cast<std::int64_t>(n);
            }
            backup.Commit();
        }
        if (oldVersion) {
            warnings.push_back(texts::kStakesOldVersion.Str());
            // An old-version file is emptied whole; its records then exist only in the backup.
            if (::ftruncate(fd_, 0) != 0) ThrowFileError(path_, errno);
        } else {
            warnings.push_back(Format(texts::kStakesPartialRecord, {partial}));
            // A partial tail is cut back to the last whole record, for example from 3125 to 3120
            // bytes.
            if (::ftruncate(fd_, size - partial) != 0) ThrowFileError(path_, errno);
        }
        // The truncation is made durable before older backups are pruned and the backup is
        // reported.
        if (::fsync(fd_) != 0) ThrowFileError(path_, errno);
        PruneBackups(path_);
        warnings.push_back(Format(texts::kStakesBackupSaved, {backupPath.string()}));
        // An emptied file has nothing left to scan.
        if (oldVersion) return warnings;
    }

    // Damaged records stay in the file (nothing is lost) but are reported.
    std::int64_t damaged = 0, firstDamaged = -1;
    std::string firstWhy;
    // The file now holds a whole number of records, so the scan covers it exactly.
    ForEachChunk(0, Count(), [&](std::int64_t at, const std::uint8_t* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            std::string why = StakeDamage(DecodeStakeRec(bytes + i * TStakeRec::kFileSize));
            if (why.empty()) continue;
            // Only the first damaged record's index and reason are kept; the others are just
            // counted.
            if (damaged++ == 0) {
                firstDamaged = at + static_cast<std::int64_t>(i);
                firstWhy = std::move(why);
            }
        }
    });
    if (damaged > 0) warnings.push_back(Format(texts::kStakesDamagedRecords, {damaged, firstDamaged, firstWhy}));
    return warnings;
}

std::vector<std::string> TStakesFile::OpenForReading() {
    Close();
    std::vector<std::string> warnings;
    fd_ = OpenRegularFile(path_, O_RDONLY);
    // A missing file opens as no file: there are no warnings, and Count gives 0.
    if (fd_ < 0) return warnings;
    const std::int64_t size = FileSize(fd_, path_);
    if (size == 0) return warnings;
    std::uint8_t first = 0;
    ReadExactly(fd_, path_, &first, 1, 0);
    // A read-only open cannot cut an old-version file, so the file is closed and refused instead.
    if (first != TStakeRec::kVersion) {
        Close();
        throw EFileError(Format(texts::kStakesOldVersionNotRead, {path_.string()}));
    }
    // The tail stays in place; Count rounds it away, so it is never read.
    if (size % kRec != 0) warnings.push_back(Format(texts::kStakesPartialRecordSkipped, {size % kRec}));
    return warnings;
}

std::int64_t TStakesFile::Count() const {
    if (fd_ < 0) return 0;
    // Integer division drops a partial tail.
    return FileSize(fd_, path_) / kRec;
}

TStakeRec TStakesFile::Read(std::int64_t index) const {
    TStakeRec rec;
    // A single record goes through ReadRange, so the checks live in one place.
    ReadRange(index, std::span(&rec, 1));
    return rec;
}

void TStakesFile::ReadRange(std::int64_t first, std::span<TStakeRec> out) const {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    if (out.empty()) return;
    const std::int64_t count = Count();
    // The range is checked by its last index. For example, first 5 with 3 records in a 7-record
    // file gives last 7, which is reported as not found; a negative first is reported as itself.
    const std::int64_t last = first + static_cast<std::int64_t>(out.size()) - 1;
    if (first < 0 || last >= count)
        throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {first < 0 ? first : last}));
    std::vector<std::uint8_t> bytes(out.size() * TStakeRec::kFileSize);
    // One positioned read fetches the whole range before any decoding.
    ReadExactly(fd_, path_, bytes.data(), bytes.size(), first * kRec);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = DecodeStakeRec(bytes.data() + i * TStakeRec::kFileSize);
}

// Makes the same checks as ReadRange but hands back raw bytes, for passes that read fields through
// TStakeBytes without decoding whole records.
void TStakesFile::ReadRecordBytes(std::int64_t first, std::size_t count, std::uint8_t* out) const {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    if (count == 0) return;
    const std::int64_t last = first + static_cast<std::int64_t>(count) - 1;
    if (first < 0 || last >= Count())
        throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {first < 0 ? first : last}));
    ReadExactly(fd_, path_, out, count * TStakeRec::kFileSize, first * kRec);
}

void TStakesFile::Write(std::int64_t index, const TStakeRec& rec) {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    // Only existing records can be overwritten; the file grows only through the Append calls.
    if (index < 0 || index >= Count()) throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {index}));
    std::uint8_t bytes[TStakeRec::kFileSize];
    EncodeStakeRec(rec, bytes);
    WriteExactly(fd_, path_, bytes, sizeof bytes, index * kRec);
}

void TStakesFile::WriteRange(std::int64_t first, std::span<const TStakeRec> recs) {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    if (recs.empty()) return;
    const std::int64_t last = first + static_cast<std::int64_t>(recs.size()) - 1;
    if (first < 0 || last >= Count())
        throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {first < 0 ? first : last}));
    std::vector<std::uint8_t> bytes(recs.size() * TStakeRec::kFileSize);
    for (std::size_t i = 0; i < recs.size(); ++i) EncodeStakeRec(recs[i], bytes.data() + i * TStakeRec::kFileSize);
    WriteExactly(fd_, path_, bytes.data(), bytes.size(), first * kRec);
}

void TStakesFile::ForEachChunk(std::int64_t first, std::int64_t end, const TChunkVisit& visit) const {
    // One buffer is reused for every chunk, so the bytes given to visit are valid only during that
    // call.
    std::vector<std::uint8_t> chunk(kChunkRecords * TStakeRec::kFileSize);
    // A negative first starts at 0; an end past Count makes ReadRecordBytes throw once that chunk
    // is reached.
    for (std::int64_t at = std::max<std::int64_t>(first, 0); at < end;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(end - at, kChunkRecords));
        ReadRecordBytes(at, n, chunk.data());
        visit(at, chunk.data(), n);
        at += static_cast<std::int64_t>(n);
    }
}

void TStakesFile::ChangeChunks(std::int64_t first, std::int64_t end, const TChunkChange& change) {
    std::vector<std::uint8_t> chunk(kChunkRecords * TStakeRec::kFileSize);
    for (std::int64_t at = std::max<std::int64_t>(first, 0); at < end;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(end - at, kChunkRecords));
        ReadRecordBytes(at, n, chunk.data());
        // Only chunks the callback reports as changed are written back, at the same place they
        // were read from.
        if (change(at, chunk.data(), n)) {
            WriteExactly(fd_, path_, chunk.data(), n * TStakeRec::kFileSize, at * kRec);
            // Write-back of the chunk starts now; durability still needs Sync.
            StartWriteBack(at * kRec, static_cast<std::int64_t>(n) * kRec);
        }
        at += static_cast<std::int64_t>(n);
    }
}

std::int64_t TStakesFile::SizeBytes() const {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    // Unlike Count, this includes any partial tail.
    return FileSize(fd_, path_);
}

void TStakesFile::TruncateTo(std::int64_t bytes) {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    // The size is used as given; keeping it a multiple of 312 is up to the caller.
    if (::ftruncate(fd_, bytes) != 0) ThrowFileError(path_, errno);
}

// sync_file_range is Linux-specific, and its result is ignored because nothing here depends on it.
void TStakesFile::StartWriteBack(std::int64_t at, std::int64_t bytes) const {
    // Only a hint: the flush at the end of a change waits for less.
    ::sync_file_range(fd_, static_cast<off_t>(at), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
}

void TStakesFile::Sync() {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    // fsync waits until everything written so far, including what StartWriteBack began, reaches
    // the disk.
    if (::fsync(fd_) != 0) ThrowFileError(path_, errno);
}

bool TStakesFile::OpenAsIs() {
    Close();
    // Opens without O_CREAT and without any repair, returning false when the file is missing.
    fd_ = OpenRegularFile(path_, O_RDWR);
    return fd_ >= 0;
}

void TStakesFile::Append(const TStakeRec& rec, int draws) { Append(std::span(&rec, 1), draws); }

void TStakesFile::Append(std::span<const TStakeRec> recs, int draws) {
    // Stakes are taken from the span by index, with no stop callback.
    AppendGenerated(
        static_cast<std::int64_t>(recs.size()), [recs](std::int64_t i) { return recs[static_cast<std::size_t>(i)]; },
        draws);
}

bool TStakesFile::AppendGenerated(std::int64_t count, const std::function<TStakeRec(std::int64_t)>& make, int draws,
                                  const std::function<bool(std::int64_t)>& going) {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    // A stake must be placed for at least one draw.
    if (draws < 1) throw EInvalidArgument(Format(texts::kStakeBadDrawsCount, {draws}));
    if (count <= 0) return true;
    // At most a separator before every copy.
    const std::int64_t perStake = draws < 2 ? 1 : 2 * static_cast<std::int64_t>(draws);
    // Reserves space for the worst case, one record per stake for a single draw or a separator
    // plus a copy per draw otherwise. For example, 10 stakes over 3 draws reserve 10*6*312 = 18720
    // bytes.
    RequireFreeSpace(path_,
                     static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(perStake) * TStakeRec::kFileSize);
    const std::int64_t oldCount = Count();
    // A new series needs a separator in front only when the file ends with a stake, so the last
    // record is read to find out.
    bool endsWithStake = oldCount > 0 && !Read(oldCount - 1).IsSeparator();
    // Encoded into a buffer that stays in the cache and written out whenever
    // it is full, after the last whole record; a crash midway leaves a partial
    // record at the end at most, which the next start cuts off.
    std::vector<std::uint8_t> bytes(kChunkRecords * TStakeRec::kFileSize);
    std::size_t used = 0;
    // The byte offset where the next flush writes; it starts at the current end of the whole
    // records.
    std::int64_t end = oldCount * kRec;
    bool stopped = false;
    std::int64_t done = 0;
    auto flush = [&] {
        WriteExactly(fd_, path_, bytes.data(), used, end);
        StartWriteBack(end, static_cast<std::int64_t>(used));
        end += static_cast<std::int64_t>(used);
        used = 0;
        // After each flush, going learns how many stakes are complete and may ask to stop; the
        // stop takes effect before the next stake.
        if (going && !going(done)) stopped = true;
    };
    auto put = [&](const TStakeRec& r) {
        // The buffer is flushed only when full, so every flush writes whole records.
        if (used == bytes.size()) flush();
        EncodeStakeRec(r, bytes.data() + used);
        used += TStakeRec::kFileSize;
    };
    const TStakeRec blank = BlankStake();
    try {
        for (; done < count && !stopped; ++done) {
            const TStakeRec rec = make(done);
            // Only unchecked stakes can be appended.
            if (rec.Checked) throw EInvalidArgument(texts::kStakeAppendChecked);
            // Draw + draws - 1 must stay a draw number: never wrap into separators.
            if (rec.Draw > 0 && draws > 1 && rec.Draw > INT32_MAX - (draws - 1))
                throw EInvalidArgument(Format(texts::kStakeDrawsOverflow, {draws, rec.Draw}));
            // A single draw appends the record as given, with no separators.
            if (draws < 2) {
                put(rec);
                endsWithStake = !rec.IsSeparator();
                continue;
            }
            // Each copy plays one draw later. For example, a stake for draw 100 over 3 draws,
            // appended after a stake, writes blank, 100, blank, 101, blank, 102.
            for (int i = 0; i < draws; ++i) {
                if (endsWithStake) put(blank);
                TStakeRec copy = rec;
                // A separator given as input is copied unchanged and never renumbered.
                if (copy.Draw > 0) copy.Draw += i;
                put(copy);
                endsWithStake = !copy.IsSeparator();
            }
        }
        // Records left in the buffer are written only when not stopped; a stop rolls everything
        // back below anyway.
        if (used > 0 && !stopped) flush();
    } catch (...) {
        // A refused stake or a failed write (a full disk) leaves the file as
        // it was; the first error is the one to report.
        [[maybe_unused]] const int cut = ::ftruncate(fd_, oldCount * kRec);
        throw;
    }
    if (stopped) {
        // A stop is all or nothing: the file returns to its old record count, and false tells the
        // caller nothing was added.
        if (::ftruncate(fd_, oldCount * kRec) != 0) ThrowFileError(path_, errno);
        return false;
    }
    return true;
}

template <class Keep>
void TStakesFile::RewriteKeeping(Keep keep) {
    if (fd_ < 0) throw ECorvelError(texts::kStakesNotOpen);
    // The count is fixed before the rewrite starts.
    const std::int64_t count = Count();
    {
        // Kept records go into a new file for the same path, which is committed only after every
        // chunk has been written.
        TAtomicFileWriter writer(path_, 0644);
        std::vector<std::uint8_t> out;
        out.reserve(kChunkRecords * TStakeRec::kFileSize);
        ForEachChunk(0, count, [&](std::int64_t at, const std::uint8_t* bytes, std::size_t n) {
            out.clear();
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* rec = bytes + i * TStakeRec::kFileSize;
                if (keep(at + static_cast<std::int64_t>(i), TStakeBytes(rec)))
                    out.insert(out.end(), rec, rec + TStakeRec::kFileSize);
            }
            // Each chunk's kept records are written in their original order, possibly none.
            writer.Write(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
        });
        writer.Commit();
    }
    // The name now belongs to the new file.
    Reopen();
}

void TStakesFile::DeleteRange(std::int64_t first, std::int64_t last) {
    const std::int64_t count = Count();
    // Both inclusive bounds must lie inside the file. The reported index is first when it is
    // negative or after last, otherwise last.
    if (first < 0 || last < first || last >= count)
        throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {first < 0 || last < first ? first : last}));
    RewriteKeeping([first, last](std::int64_t index, TStakeBytes) { return index < first || index > last; });
}

void TStakesFile::DeleteRecords(std::vector<std::int64_t> indexes) {
    const std::int64_t count = Count();
    // Sorting and removing duplicates let binary_search answer each keep test and make a repeated
    // index harmless.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // All indexes are checked before the rewrite, so one bad index leaves the file untouched; an
    // empty list rewrites the file unchanged.
    for (std::int64_t i : indexes)
        if (i < 0 || i >= count) throw EInvalidArgument(Format(texts::kDrawIndexNotFound, {i}));
    RewriteKeeping([&indexes](std::int64_t index, TStakeBytes) {
        return !std::binary_search(indexes.begin(), indexes.end(), index);
    });
}

void TStakesFile::DeleteByCondition(TStakeCondition condition, int value) {
    RewriteKeeping([condition, value](std::int64_t, TStakeBytes rec) {
        // Separators are always kept. Unchecked stakes hold a hits count of -1, so conditions such
        // as Less than 2 remove them as well.
        return rec.Kind() == TStakeKind::None || !StakeMatchesCondition(rec.HitsCount(), condition, value);
    });
}

void TStakesFile::Clear() {
    // Keeping nothing replaces the file with an empty one.
    RewriteKeeping([](std::int64_t, TStakeBytes) { return false; });
}

bool TStakesFile::Find(std::int32_t draw, const TStakeNumbers& numbers) const {
    bool found = false;
    ForEachChunk(0, Count(), [&](std::int64_t, const std::uint8_t* bytes, std::size_t n) {
        // Once a match is found, the rest of the chunk is skipped.
        for (std::size_t i = 0; i < n && !found; ++i) {
            const TStakeBytes rec(bytes + i * TStakeRec::kFileSize);
            // The draw is compared first from the raw bytes, so a record is decoded only when its
            // draw matches; SameNumbers ignores the order of the numbers.
            found = rec.Draw() == draw && SameNumbers(DecodeStakeRec(rec.Data()).Stake, numbers);
        }
    });
    return found;
}

TStakesFile::TRecentDraws TStakesFile::CountRecentDraws(int limit) const {
    TRecentDraws result;
    std::int32_t current = 0;
    // Read backwards a block at a time; only Draw, Checked and the match count matter.
    constexpr std::int64_t kBlock = 1024;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlock) * TStakeRec::kFileSize);
    // Blocks of up to 1024 records are read from the end towards the start.
    for (std::int64_t end = Count(); end > 0;) {
        const std::int64_t first = std::max<std::int64_t>(0, end - kBlock);
        ReadRecordBytes(first, static_cast<std::size_t>(end - first), block.data());
        for (std::int64_t i = end - 1; i >= first; --i) {
            const TStakeBytes rec(block.data() + static_cast<std::size_t>(i - first) * TStakeRec::kFileSize);
            const std::int32_t draw = rec.Draw();
            // Separators, unchecked stakes and negative hit counts do not count as draws.
            if (draw <= 0 || !rec.Checked() || rec.HitsCount() < 0) continue;
            // A run of records with one draw number counts once; a change of number starts a new
            // draw.
            if (result.Count == 0 || draw != current) {
                // A further draw number beyond the limit: the stakes start after it.
                if (result.Count >= limit) {
                    // For example, with limit 2 and checked draws ending 5, 6, 6, 7: 7 and 6 are
                    // counted, then 5 finds the count at 2, so Start becomes the index just after
                    // it. A limit of 0 stops at the first checked record, with Count 0.
                    result.Start = i + 1;
                    return result;
                }
                current = draw;
                ++result.Count;
            }
        }
        end = first;
    }
    // With fewer draws than the limit, every stake counts, starting at record 0.
    result.Start = 0;
    return result;
}

}  // namespace corvel
