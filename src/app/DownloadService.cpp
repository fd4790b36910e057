/*
 * Downloads the operator's draw workbook over HTTP into the data folder, reads its first sheet
 * into draws numbered on from the archive, and appends those draws to the archive. Download owns
 * the loop: it applies per-request overrides to a copy of the stored proxy settings, keeps one
 * HTTP session across downloads, asks whether to retry after an error, and remembers an
 * automatically found proxy only after a successful save. DownloadText turns the result into the
 * message shown to the person.
 */
#include "app/DownloadService.h"

#include "app/UserOperation.h"
#include "i18n/Texts.h"
#include "io/OperatorSheet.h"
#include "model/Errors.h"
#include "model/Format.h"
#include "net/HttpSession.h"
#include "office/WorkbookReader.h"

namespace corvel::app {

std::string DownloadText(const TDownloadOutcome& outcome) {
    std::string text = Format(texts::kDrawsDownloaded, {outcome.Added});
    if (!outcome.Refused.empty()) {
        std::string rows;
        // Refused rows are joined with ", ", so rows 12 and 15 read "12, 15", and are appended
        // after a "\r" break.
        for (std::int64_t row : outcome.Refused) rows += (rows.empty() ? "" : ", ") + std::to_string(row);
        text += "\r" + Format(texts::kDrawsDownloadRefusedRows, {rows});
    }
    return text;
}

DownloadService::DownloadService(const DataFiles& files, UiHooks& hooks, ArchiveService& archive,
                                 SettingsService& settings)
    : files_(files), hooks_(hooks), archive_(archive), settings_(settings) {}

DownloadService::~DownloadService() = default;

TDownloadOutcome DownloadService::FetchNewDraws(const std::string& url) {
    // An empty archive starts numbering from the fixed first downloaded draw; otherwise the sheet
    // is read from the next new draw number on.
    const int first = archive_.Draws().empty() ? kFirstDownloadedDraw : archive_.NewDrawNumber();
    // The workbook file in the data folder is overwritten on each download before it is read.
    session_->DownloadToFile(url, files_.ArchiveWorkbook());
    const office::TSheet sheet = office::ReadFirstSheet(files_.ArchiveWorkbook());
    TOperatorDraws found = OperatorSheetDraws(sheet, first);
    TDownloadOutcome outcome;
    outcome.Refused = std::move(found.Refused);
    if (!found.Draws.empty()) {
        hooks_.ShowStatus(texts::kArchiveSaving);
        if (!archive_.Change(
                [&](TDrawsArray& draws) { draws.insert(draws.end(), found.Draws.begin(), found.Draws.end()); })) {
            // The refused rows are returned, but Added stays 0; Download sees the flag and
            // discards the whole result.
            saveFailed_ = true;
            return outcome;
        }
        // Added is set only once the change has succeeded.
        outcome.Added = static_cast<std::int64_t>(found.Draws.size());
    }
    return outcome;
}

void DownloadService::RememberChosenProxy() {
    // Only the user's own automatic mode is remembered, not a one-off mode of
    // the command line.
    const TProxySettings& used = session_->ProxySettings();
    TProxySettings stored = settings_.Proxy();
    // Both the stored and the used mode must be automatic; a per-request mode override therefore
    // never changes the stored server.
    if (stored.Mode != kProxyAuto || used.Mode != kProxyAuto) return;
    if (used.Server == stored.Server && used.Port == stored.Port) return;
    stored.Server = used.Server;
    stored.Port = used.Port;
    // When the server changes, the stored user name and password are cleared.
    stored.Username.clear();
    stored.Password.clear();
    // A failure is reported; the draws are in all the same.
    settings_.SaveProxy(stored);
}

std::optional<TDownloadOutcome> DownloadService::Download(const TDownloadRequest& request) {
    BusyGuard busy(hooks_);
    TProxySettings proxy = settings_.Proxy();
    // The overrides change only this local copy, never the saved settings.
    if (request.CAFile) proxy.CAFile = *request.CAFile;
    if (request.ProxyMode) proxy.Mode = *request.ProxyMode;
    const std::string url = !request.Url.empty()        ? request.Url
                            : !proxy.ArchiveUrl.empty() ? proxy.ArchiveUrl
                                                        : kDefaultArchiveUrl;
    net::THttpSessionOptions options;
    // The wait window's stop button is clicked while the transfer waits.
    options.StopRequested = [this] {
        hooks_.ProcessEvents();
        return hooks_.StopRequested();
    };
    options.Status = [this](std::string_view text) { hooks_.UpdateWait(text); };
    // The options are passed only when the session is first created; because they capture this, a
    // reused session still reaches this service's hooks.
    if (!session_)
        session_ = std::make_unique<net::THttpSession>(proxy, options);
    else if (!(session_->ProxySettings() == proxy))
        session_->SetProxySettings(proxy);

    hooks_.ShowWait(texts::kNetArchiveDownloading);
    hooks_.ShowStatus(texts::kNetArchiveDownloading);
    std::optional<TDownloadOutcome> outcome;
    // Cleared before each download, so a save failure from an earlier download cannot discard this
    // result.
    saveFailed_ = false;
    while (!outcome) {
        try {
            outcome = FetchNewDraws(url);
            // The archive could not be saved (reported): nothing was added.
            if (saveFailed_) outcome.reset();
            if (outcome) RememberChosenProxy();
            // Any path without an exception leaves the loop; only a caught error that the person
            // agrees to retry goes round again.
            break;
        } catch (const net::ENetworkError& e) {
            if (hooks_.StopRequested()) {
                hooks_.ShowStatus(texts::kOperationStopped);
                break;
            }
            // No proxy to go through: the site was not asked, and asking again
            // at once would only repeat the search.
            if (e.SearchFailed()) {
                hooks_.Error(e.what());
                break;
            }
            // The question defaults to no; declining leaves the outcome empty, so the caller
            // receives nothing.
            if (!hooks_.Ask(Format(texts::kDrawsDownloadRetry, {std::string(e.what())}), false)) break;
        } catch (const ECorvelError& e) {
            if (hooks_.StopRequested()) {
                hooks_.ShowStatus(texts::kOperationStopped);
                break;
            }
            if (!hooks_.Ask(Format(texts::kDrawsDownloadRetry, {std::string(e.what())}), false)) break;
        }
    }
    // The next download searches for proxies afresh.
    session_->ClearFoundProxies();
    hooks_.CloseWait();
    // Clears the status text, including the stop message set on a stop request.
    hooks_.ShowStatus("");
    return outcome;
}

}  // namespace corvel::app
