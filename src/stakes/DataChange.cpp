#include "stakes/DataChange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "i18n/Texts.h"
#include "model/Crc32.h"
#include "model/Errors.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/GameConstants.h"
#include "model/LittleEndian.h"

namespace corvel {
namespace {

// The journal's layout, little-endian: "CVJ1", the phase byte (1 begun, 2
// committed), the stakes file's length before the append (-1: none), the
// staged files (count, then per file the staged and the target path, each
// a 16-bit length and its bytes), the check (a flag byte, then First, End,
// the 21 profits, the draws: count, then number and six numbers each), and
// last the CRC-32 of everything before it.
constexpr std::string_view kMagic = "CVJ1";
constexpr std::uint8_t kBegun = 1, kCommitted = 2;
constexpr std::string_view kStagedMark = ".~new";
// A journal is a few kilobytes; a draw per archived draw at the most.
constexpr std::uint64_t kMaxJournalBytes = 16ull << 20;

struct TJournal {
    std::uint8_t Phase = kBegun;
    std::int64_t StakesBytes = -1;
    std::vector<std::pair<std::string, std::string>> Staged;
    std::optional<TStakeCheckRedo> Check;
};

class TWriter {
  public:
    void U8(std::uint8_t v) { out_ += static_cast<char>(v); }
    void I32(std::int32_t v) {
        std::uint8_t b[4];
        le::StoreI32(b, v);
        out_.append(reinterpret_cast<const char*>(b), 4);
    }
    void I64(std::int64_t v) {
        std::uint8_t b[8];
        le::StoreI64(b, v);
        out_.append(reinterpret_cast<const char*>(b), 8);
    }
    void Text(const std::string& s) {
        if (s.size() > 0xFFFF) throw EFileError(Format("%s: %s", {s.substr(0, 64), SystemErrorText(ENAMETOOLONG)}));
        U8(static_cast<std::uint8_t>(s.size() & 0xFF));
        U8(static_cast<std::uint8_t>(s.size() >> 8));
        out_ += s;
    }
    void Raw(std::string_view s) { out_ += s; }
    std::string& Bytes() { return out_; }

  private:
    std::string out_;
};

// Reads the fields in order; any read past the end marks the journal bad.
class TReader {
  public:
    explicit TReader(std::string_view in) : in_(in) {}
    bool Ok() const { return ok_; }
    std::string_view Take(std::size_t n) {
        if (!ok_ || in_.size() - at_ < n) {
            ok_ = false;
            return {};
        }
        const std::string_view s = in_.substr(at_, n);
        at_ += n;
        return s;
    }
    std::uint8_t U8() {
        const std::string_view s = Take(1);
        return s.empty() ? 0 : static_cast<std::uint8_t>(s[0]);
    }
    std::int32_t I32() {
        const std::string_view s = Take(4);
        return s.size() == 4 ? le::LoadI32(reinterpret_cast<const std::uint8_t*>(s.data())) : 0;
    }
    std::int64_t I64() {
        const std::string_view s = Take(8);
        return s.size() == 8 ? le::LoadI64(reinterpret_cast<const std::uint8_t*>(s.data())) : 0;
    }
    std::string Text() {
        const std::size_t n = U8();
        return std::string(Take(n | static_cast<std::size_t>(U8()) << 8));
    }
    bool AtEnd() const { return at_ == in_.size(); }

  private:
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

std::string EncodeJournal(const TJournal& j) {
    TWriter w;
    w.Raw(kMagic);
    w.U8(j.Phase);
    w.I64(j.StakesBytes);
    w.I32(static_cast<std::int32_t>(j.Staged.size()));
    for (const auto& [staged, target] : j.Staged) {
        w.Text(staged);
        w.Text(target);
    }
    w.U8(j.Check ? 1 : 0);
    if (j.Check) {
        w.I64(j.Check->First);
        w.I64(j.Check->End);
        for (const auto& byMatches : j.Check->Profit)
            for (std::int64_t p : byMatches) w.I64(p);
        w.I32(static_cast<std::int32_t>(j.Check->Draws.size()));
        for (const TCheckedDraw& d : j.Check->Draws) {
            w.I32(d.Number);
            w.Raw(std::string_view(reinterpret_cast<const char*>(d.Numbers.data()), d.Numbers.size()));
        }
    }
    const std::uint32_t crc = Crc32(w.Bytes());
    w.I32(static_cast<std::int32_t>(crc));
    return std::move(w.Bytes());
}

std::optional<TJournal> DecodeJournal(std::string_view bytes) {
    if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    const auto crc =
        static_cast<std::uint32_t>(le::LoadI32(reinterpret_cast<const std::uint8_t*>(bytes.data() + body.size())));
    if (Crc32(body) != crc) return std::nullopt;
    TReader r(body.substr(kMagic.size()));
    TJournal j;
    j.Phase = r.U8();
    j.StakesBytes = r.I64();
    const std::int32_t staged = r.I32();
    if (staged < 0 || staged > 16) return std::nullopt;
    for (std::int32_t i = 0; i < staged && r.Ok(); ++i) {
        std::string from = r.Text();
        j.Staged.emplace_back(std::move(from), r.Text());
    }
    if (r.U8() != 0) {
        TStakeCheckRedo redo;
        redo.First = r.I64();
        redo.End = r.I64();
        for (auto& byMatches : redo.Profit)
            for (std::int64_t& p : byMatches) p = r.I64();
        const std::int32_t draws = r.I32();
        if (draws < 0 || static_cast<std::size_t>(draws) > body.size()) return std::nullopt;
        for (std::int32_t i = 0; i < draws && r.Ok(); ++i) {
            TCheckedDraw d;
            d.Number = r.I32();
            const std::string_view numbers = r.Take(d.Numbers.size());
            if (r.Ok()) std::memcpy(d.Numbers.data(), numbers.data(), d.Numbers.size());
            redo.Draws.push_back(d);
        }
        j.Check = std::move(redo);
    }
    if (!r.Ok() || !r.AtEnd() || (j.Phase != kBegun && j.Phase != kCommitted)) return std::nullopt;
    return j;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Removes a file when it is there; a failure other than "not there" throws.
void RemoveFile(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) ThrowFileError(file, errno);
}

// The file a target is (a symbolic link followed, so the rename keeps the
// link) and its staged file, a hidden name beside it.
std::pair<std::filesystem::path, std::filesystem::path> StagedNameOf(const std::filesystem::path& target) {
    std::filesystem::path real = target;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        real = std::filesystem::weakly_canonical(target, ec);
        if (ec) ThrowFileError(target, ec.value());
    }
    return {real.parent_path() / ("." + real.filename().string() + std::string(kStagedMark)), real};
}

void PutStagedInPlace(const std::vector<std::pair<std::string, std::string>>& staged) {
    for (const auto& [from, to] : staged) {
        if (::rename(from.c_str(), to.c_str()) == 0) continue;
        // Renamed already by an earlier attempt that was cut short.
        if (errno == ENOENT) continue;
        ThrowFileError(to, errno);
    }
}

}  // namespace

std::filesystem::path DataChangeJournal(const std::filesystem::path& folder) {
    return folder / (std::string(kGameStem) + ".jnl");
}

TDataChange::TDataChange(std::filesystem::path folder, TStakesFile& stakes)
    : folder_(std::move(folder)), stakes_(stakes) {}

TDataChange::~TDataChange() {
    if (done_) return;
    try {
        Rollback();
    } catch (...) {
        // The journal stays; the next opening of the folder takes it back.
    }
}

void TDataChange::WriteJournal(bool committed) const {
    TJournal j;
    j.Phase = committed ? kCommitted : kBegun;
    j.StakesBytes = stakesBytes_;
    for (const auto& [staged, target] : staged_) j.Staged.emplace_back(staged.string(), target.string());
    if (committed) j.Check = check_;
    WriteFileAtomically(DataChangeJournal(folder_), EncodeJournal(j), 0600);
}

void TDataChange::RemoveJournal() const {
    RemoveFile(DataChangeJournal(folder_));
    SyncFolder(folder_);
}

void TDataChange::RefuseOverAnotherJournal() const {
    // A change whose end could not be written stays in its journal until the
    // folder is opened again; nothing may be changed over it meanwhile.
    if (!journaled_ && PathExists(DataChangeJournal(folder_))) throw ECorvelError(texts::kChangeLeftInJournal);
}

void TDataChange::BeginAppend() {
    if (stakesBytes_ >= 0) return;
    RefuseOverAnotherJournal();
    stakesBytes_ = stakes_.SizeBytes();
    WriteJournal(false);
    journaled_ = true;
}

void TDataChange::Stage(const std::filesystem::path& target, std::string_view bytes) {
    auto [staged, real] = StagedNameOf(target);
    WriteFileAtomically(staged, bytes, 0644);
    // The file that replaces the target keeps the target's permissions.
    struct stat st {};
    if (::stat(real.c_str(), &st) == 0) ::chmod(staged.c_str(), st.st_mode & 07777);
    staged_.emplace_back(std::move(staged), std::move(real));
}

void TDataChange::SetCheck(TStakeCheckRedo redo, std::function<void(const TStakeRec&)> checked) {
    check_ = std::move(redo);
    onChecked_ = std::move(checked);
}

void TDataChange::AfterCommit(std::function<void()> done) { afterCommit_.push_back(std::move(done)); }
void TDataChange::AfterRollback(std::function<void()> done) { afterRollback_.push_back(std::move(done)); }

void TDataChange::Commit() {
    if (done_) return;
    bool committed = false;
    try {
        if (stakesBytes_ >= 0) stakes_.Sync();
        if (!staged_.empty() || check_) {
            RefuseOverAnotherJournal();
            WriteJournal(true);
            journaled_ = true;
            committed = true;
            std::vector<std::pair<std::string, std::string>> names;
            for (const auto& [staged, target] : staged_) names.emplace_back(staged.string(), target.string());
            PutStagedInPlace(names);
            SyncFolder(folder_);
            if (check_) {
                ApplyStakeCheck(stakes_, *check_, onChecked_);
                stakes_.Sync();
            }
        }
        if (journaled_) RemoveJournal();
    } catch (const ECorvelError& e) {
        if (!committed) {
            Rollback();
            throw;
        }
        // The journal holds the change: finishing it from there once more
        // may succeed.
        done_ = true;
        try {
            RecoverDataChange(folder_, stakes_.Path());
        } catch (const ECorvelError&) {
            throw ECorvelError(ErrorReport(e.what(), texts::kChangeLeftInJournal));
        }
    }
    done_ = true;
    for (const auto& f : afterCommit_) f();
}

void TDataChange::Rollback() {
    if (done_) return;
    done_ = true;
    for (const auto& [staged, target] : staged_) ::unlink(staged.c_str());
    if (stakesBytes_ >= 0 && stakes_.IsOpen() && stakes_.SizeBytes() > stakesBytes_) {
        stakes_.TruncateTo(stakesBytes_);
        stakes_.Sync();
    }
    if (journaled_) RemoveJournal();
    for (const auto& f : afterRollback_) f();
}

namespace {

// Staged files left behind by a change that never reached its commit (or
// whose journal is gone): nothing will rename them any more.
void RemoveStrayStagedFiles(const std::filesystem::path& folder) {
    const std::string prefix = "." + std::string(kGameStem) + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > prefix.size() + kStagedMark.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - kStagedMark.size(), kStagedMark.size(), kStagedMark) == 0 &&
            it->is_regular_file(ec) && !it->is_symlink(ec))
            ::unlink(it->path().c_str());
    }
}

// Temporary files of journals and staged files whose writers were killed.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::filesystem::path& journal) {
    RemoveStaleTemporaryFiles(journal);
    const std::string prefix = ".." + std::string(kGameStem) + ".";
    const std::string mark = std::string(kStagedMark) + ".~tmp";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto at = name.find(mark);
        if (at != std::string::npos && name.compare(0, prefix.size(), prefix) == 0)
            RemoveStaleTemporaryFiles(folder / name.substr(1, at + kStagedMark.size() - 1));
    }
}

}  // namespace

std::vector<std::string> RecoverDataChange(const std::filesystem::path& folder,
                                           const std::filesystem::path& stakesPath) {
    const std::filesystem::path journal = DataChangeJournal(folder);
    RemoveStaleTemporaries(folder, journal);
    if (!PathExists(journal)) {
        RemoveStrayStagedFiles(folder);
        return {};
    }
    std::optional<TJournal> read;
    std::string why = texts::kJournalBadFormat.Str();
    try {
        read = DecodeJournal(ReadFileBytes(journal, kMaxJournalBytes));
    } catch (const EFileNotFound&) {
        throw;
    } catch (const EFileError& e) {
        why = e.what();
    }
    if (!read) {
        // Nothing can be told from it: it is kept for a person to look at,
        // and so is everything it may have named.
        const std::filesystem::path aside = NextBackupPath(journal);
        if (::rename(journal.c_str(), aside.c_str()) != 0) ThrowFileError(journal, errno);
        SyncFolder(folder);
        PruneBackups(journal);
        return {Format(texts::kJournalDamaged, {journal.string(), why, aside.string()})};
    }
    TStakesFile stakes(stakesPath);
    const bool haveStakes = stakes.OpenAsIs();
    std::string message;
    if (read->Phase == kBegun) {
        std::int64_t removed = 0;
        if (haveStakes && read->StakesBytes >= 0 && stakes.SizeBytes() > read->StakesBytes) {
            removed = (stakes.SizeBytes() - read->StakesBytes + TStakeRec::kFileSize - 1) / TStakeRec::kFileSize;
            stakes.TruncateTo(read->StakesBytes);
            stakes.Sync();
        }
        message = Format(texts::kChangeRolledBack, {removed});
    } else {
        PutStagedInPlace(read->Staged);
        SyncFolder(folder);
        std::int64_t checked = 0;
        if (read->Check && haveStakes) {
            checked = ApplyStakeCheck(stakes, *read->Check);
            stakes.Sync();
        }
        message = Format(texts::kChangeFinished, {checked});
    }
    RemoveFile(journal);
    SyncFolder(folder);
    RemoveStrayStagedFiles(folder);
    return {message};
}

}  // namespace corvel
