// corvel download against the real HTTPS test server, which serves the
// project's workbook fixtures as the operator's site serves its archive: the
// new draws (1201..1205 of the fixture, newest first in the sheet) appended
// oldest first, the stake that waited checked, and every failure - an
// untrusted certificate, a missing page, a damaged workbook - leaving the
// archive as it was.
#include <gtest/gtest.h>

#include <memory>

#include "NetTestServer.h"
#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "model/GameSettingsFile.h"

namespace corvel::nettest {
namespace {

class CliDownload : public NetTest {
  protected:
    test::CliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir_->path().string()});
        return test::RunCliInProcess(args);
    }
    test::CliResult Download(const std::string& workbook, bool trusted = true) {
        std::vector<std::string> args{"download", "--url", Server().Https("/workbooks/" + workbook)};
        if (trusted) args.insert(args.end(), {"--ca-file", Server().CAFile()});
        return Run(args);
    }
    // An archive that ends with draw 1200, and a stake waiting for 1203.
    void ArchiveUpTo1200() {
        ASSERT_EQ(Run({"add-draw", "1200", "1;2;3;4;5;6;7;8", "--date", "25.11.2026"}).ExitCode, 0);
        ASSERT_EQ(Run({"stakes", "add", "1203", "6;11;17;1;2;3"}).ExitCode, 0);
    }
    std::string ArchiveBytes() const { return test::ReadBytes(dir_->path() / "CorvelLotto_6x48.ldr"); }
    std::unique_ptr<test::TempDir> dir_ = std::make_unique<test::TempDir>();
};

TEST_F(CliDownload, NewDrawsOfEitherFormatAreAppendedOldestFirstAndTheWaitingStakeChecked) {
    for (const char* workbook : {"archive.xlsx", "archive.xls"}) {
        dir_ = std::make_unique<test::TempDir>();
        ArchiveUpTo1200();
        const auto r = Download(workbook);
        ASSERT_EQ(r.ExitCode, 0) << workbook << r.Err;
        EXPECT_EQ(r.Out, "Загружено новых тиражей: 5.\n") << workbook;
        const auto draws = test::Lines(Run({"draws"}).Out);
        ASSERT_EQ(draws.size(), 7u) << workbook;  // the header, 1205..1200
        EXPECT_EQ(test::Fields(draws[1]),
                  (std::vector<std::string>{"1205", "3", "15", "22", "31", "40", "47", "5", "12", "158", "12.12.2026"}))
            << workbook;
        EXPECT_EQ(test::Fields(draws[5]).at(0), "1201");
        EXPECT_EQ(test::Fields(draws[5]).at(10), "28.11.2026");
        // The stake for 1203 (6 11 17 29 33 42) matched three numbers.
        const auto stakes = test::Lines(Run({"stakes", "list"}).Out);
        ASSERT_EQ(stakes.size(), 2u);
        EXPECT_EQ(test::Fields(stakes[1]).at(6), "3") << stakes[1];
        // The workbook stays as it came.
        EXPECT_EQ(test::ReadBytes(dir_->path() / "CorvelLotto_6x48.xls"),
                  test::ReadBytes(std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "workbooks" /
                                  workbook));
        // Again: nothing new.
        EXPECT_EQ(Download(workbook).Out, "Загружено новых тиражей: 0.\n");
    }
}

TEST_F(CliDownload, AnEmptyArchiveStartsFromDraw9376) {
    const auto r = Download("archive.xlsx");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Загружено новых тиражей: 0.\n");
}

TEST_F(CliDownload, FailuresAskToRetryAndLeaveTheArchiveAsItWas) {
    ArchiveUpTo1200();
    const std::string before = ArchiveBytes();
    struct Case {
        std::string Workbook;
        bool Trusted;
        const char* Reason;
    };
    for (const Case& c :
         {Case{"archive.xlsx", false, "Не удалось подтвердить подлинность сервера"},
          Case{"none.xlsx", true, "ошибкой HTTP 404"}, Case{"truncated.xlsx", true, "Ошибка чтения книги из файла"},
          Case{"not-a-workbook.txt", true, "Ошибка чтения книги из файла"}}) {
        const auto r = Download(c.Workbook, c.Trusted);
        EXPECT_EQ(r.ExitCode, 1) << c.Workbook;
        EXPECT_NE(r.Err.find("Ошибка загрузки архива тиражей с сайта"), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("Повторить попытку?"), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Reason), std::string::npos) << c.Workbook << ": " << r.Err;
        EXPECT_EQ(ArchiveBytes(), before) << c.Workbook;
    }
    EXPECT_EQ(Run({"download", "--proxy-mode", "3"}).ExitCode, 2);
}

// The automatic proxy mode of the settings: the proxy that delivered is
// written back, with the mode and the other keys as they were, and goes
// first the next time; a one-off --proxy-mode 1 leaves the settings alone.
TEST_F(CliDownload, TheProxyChosenAutomaticallyIsRememberedInTheSettings) {
    ArchiveUpTo1200();
    const auto ini = dir_->path() / "CorvelLotto_6x48.ini";
    TProxySettings proxy;
    proxy.Mode = kProxyAuto;
    proxy.CAFile = Server().CAFile();
    proxy.Directory = Server().Https("/directory/open");
    proxy.ArchiveUrl = Server().Https("/workbooks/archive.xlsx");
    SaveProxySettings(ini, proxy);
    const std::size_t mark = Server().LogLines().size();
    const auto r = Run({"download"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(r.Out, "Загружено новых тиражей: 5.\n");
    TProxySettings expected = proxy;
    expected.Server = "127.0.0.1";
    expected.Port = Server().Ports().OpenProxy;
    EXPECT_EQ(LoadProxySettings(ini), expected);
    EXPECT_EQ(NewLogLines(mark, "DIRECTORY").size(), 1u);

    ASSERT_EQ(Run({"download"}).ExitCode, 0);
    EXPECT_EQ(NewLogLines(mark, "DIRECTORY").size(), 1u);  // the stored proxy served
    EXPECT_EQ(NewLogLines(mark, "PROXY").size(), 2u);

    TProxySettings off;
    off.CAFile = Server().CAFile();
    off.Directory = proxy.Directory;
    SaveProxySettings(ini, off);
    const std::string before = test::ReadBytes(ini);
    ASSERT_EQ(Run({"download", "--url", proxy.ArchiveUrl, "--proxy-mode", "1"}).ExitCode, 0);
    EXPECT_EQ(NewLogLines(mark, "PROXY").size(), 3u);
    EXPECT_EQ(test::ReadBytes(ini), before);
}

// A directory that lists no proxy: the site is not asked, the error says why,
// and no retry is offered, since it would only repeat the search.
TEST_F(CliDownload, AnEmptyProxyDirectoryEndsTheDownloadWithoutARetryQuestion) {
    ArchiveUpTo1200();
    const std::string before = ArchiveBytes();
    const std::size_t mark = Server().LogLines().size();
    TProxySettings proxy;
    proxy.Mode = kProxyAuto;
    proxy.CAFile = Server().CAFile();
    proxy.Directory = Server().Https("/directory/empty");
    SaveProxySettings(dir_->path() / "CorvelLotto_6x48.ini", proxy);
    const auto r = Run({"download", "--url", Server().Https("/workbooks/archive.xlsx")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Ошибка получения списка proxy-серверов!"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("Не найдено ни одного proxy-сервера с заданными параметрами"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("Повторить попытку?"), std::string::npos) << r.Err;
    EXPECT_EQ(NewLogLines(mark, "DIRECTORY").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_->path() / "CorvelLotto_6x48.xls"));
    EXPECT_EQ(ArchiveBytes(), before);
}

}  // namespace
}  // namespace corvel::nettest
