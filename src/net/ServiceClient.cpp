/*
 * Derives this installation's identifier and wraps the online service's calls. The client keeps
 * the trimmed https base address, the caller's identity and the HTTP options. Call posts a form to
 * a path under that base and parses the reply with ReadServiceReply, and AddIdentity appends the
 * identity fields most calls need.
 */
#include "net/ServiceClient.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>

#include "i18n/Texts.h"
#include "model/FileIo.h"
#include "model/Format.h"
#include "model/TextUtil.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace corvel::net {
namespace {

// Mixed into the installation identifier so that it cannot be matched with
// the machine identifier or with what another program derives from it.
constexpr std::string_view kInstallationSalt = "corvel-lotto-6x48/installation/1";

std::string Sha256Hex(std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    // Gives an empty string if the digest fails; otherwise each of the 32 bytes becomes two
    // lowercase hex digits, 64 characters in all.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

}  // namespace

std::string InstallationId(const std::filesystem::path& machineIdFile) {
    std::string machine;
    try {
        machine = std::string(Trim(ReadFileBytes(machineIdFile, 4096)));
    } catch (const ECorvelError&) {
        // An unreadable file is treated like an empty one, so the host name is tried next.
        machine.clear();
    }
#if !defined(_WIN32)
    if (machine.empty()) {
        std::array<char, 256> host{};
        // The array is zeroed and one byte is held back, so the name ends with a null even when it
        // is cut.
        if (gethostname(host.data(), host.size() - 1) == 0) machine = host.data();
    }
#endif
    // The newline separates the salt from the machine text before hashing; with neither source,
    // the hash is of the salt and newline alone.
    std::string salted(kInstallationSalt);
    salted += '\n';
    salted += machine;
    return Sha256Hex(salted);
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

TServiceClient::TServiceClient(std::string_view url, TServiceIdentity identity, THttpOptions options)
    : identity_(std::move(identity)), options_(std::move(options)) {
    const std::string_view trimmed = Trim(url);
    if (trimmed.empty()) throw ECorvelError(texts::kServiceUrlMissing);
    if (!IsHttpsUrl(trimmed)) throw ECorvelError(Format(texts::kServiceUrlNotHttps, {trimmed}));
    base_ = std::string(trimmed);
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

std::vector<TServiceRow> TServiceClient::Call(std::string_view path, const TFormFields& fields) const {
    const std::string reply = HttpPostForm(base_ + std::string(path), fields, true, options_);
    return ReadServiceReply(reply);
}

void TServiceClient::AddIdentity(TFormFields& fields, std::string_view name, std::string_view mail,
                                 int language) const {
    fields.emplace_back("appid", identity_.AppId);
    fields.emplace_back("appver", identity_.AppVersion);
    fields.emplace_back("hwdid", identity_.InstallationId);
    fields.emplace_back("cl_name", EscapeServiceText(name));
    fields.emplace_back("cl_mail", EscapeServiceText(mail));
    fields.emplace_back("cl_lcid", std::to_string(language));
}

bool TServiceClient::IsMine(std::string_view mail) const {
    // An empty own mail matches nothing, and both sides are trimmed before comparing.
    return !identity_.UserMail.empty() && SameNoCase(Trim(mail), Trim(identity_.UserMail));
}

}  // namespace corvel::net
