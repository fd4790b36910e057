// The online catalogues end to end: the command line against the project's
// own library service (service/corvel_service.py) started on 127.0.0.1 with
// the test CA of the network tests, two people with their own data folders;
// and the client against hostile replies (the service's test hooks) and a
// certificate of another CA. Nothing half-read changes a local file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "LibraryTestServer.h"
#include "NetTestServer.h"
#include "TestSupport.h"
#include "cli/CliRunner.h"
#include "model/Cp1251.h"
#include "model/FileIo.h"
#include "net/ServiceReply.h"
#include "net/SystemsLibrary.h"

namespace corvel {
namespace {

using namespace std::chrono_literals;

using test::TLibraryServer;

// One person: a data folder with the service settings.
class TPerson {
  public:
    TPerson(const TLibraryServer& server, const std::string& name, const std::string& mail) {
        const auto r = Run({"library", "settings", "--url", server.Url(), "--ca-file",
                            nettest::TTestServer::Get().CAFile(), "--name", name, "--mail", mail});
        EXPECT_EQ(r.ExitCode, 0) << r.Err;
    }
    test::CliResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data-dir", dir_.path().string()});
        return test::RunCliInProcess(args);
    }
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }
    // The row of an id in a list's output (its fields).
    std::vector<std::string> Row(const std::string& out, int id) const {
        for (const std::string& line : test::Lines(out))
            if (auto f = test::Fields(line); !f.empty() && f[0] == std::to_string(id)) return f;
        return {};
    }
    void WriteScenario(const std::string& utf8Lines) const {
        WriteFileAtomically(dir_ / "CorvelLotto_6x48.lss", Utf8ToCp1251(utf8Lines));
    }
    std::string Scenario() const { return Cp1251ToUtf8(ReadFileBytes(dir_ / "CorvelLotto_6x48.lss")); }

  private:
    test::TempDir dir_;
};

int StoredId(const test::CliResult& r) {
    const auto at = r.Out.find("номером ");
    return at == std::string::npos ? -1 : std::stoi(r.Out.substr(at + std::string("номером ").size()));
}

TEST(LibraryEndToEnd, SystemsArePublishedListedDownloadedAndDeletedByTheirOwnerOnly) {
    const TLibraryServer server;
    const TPerson ann(server, "Анна", "Ann@Example.org"), bob(server, "Боб", "bob@example.org");
    // Three lines over 7 numbers, written with the separators a person may use.
    std::ofstream(ann / "seven.txt") << "1 2 3 4 5 6\r\n1,2,3,4,5,7\n\n2-3-4-5-6-7\n";
    auto r = ann.Run({"library", "systems", "publish", (ann / "seven.txt").string(), "--title", "Семь \"чисел\"?",
                      "--description", "проба\tс табуляцией", "--numbers", "7", "--block", "2"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const int first = StoredId(r);
    ASSERT_GT(first, 0);

    r = bob.Run({"library", "systems", "list"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    auto row = bob.Row(r.Out, first);
    ASSERT_EQ(row.size(), 12u) << r.Out;
    EXPECT_EQ(row[1], "Семь \"чисел\"?");
    EXPECT_EQ(row[2], "Анна");
    EXPECT_EQ(row[3], "07");
    EXPECT_EQ(row[4], "2");
    EXPECT_EQ(row[5], "3");
    EXPECT_EQ(row[7], "");    // not downloaded
    EXPECT_EQ(row[11], "0");  // not Bob's
    EXPECT_EQ(ann.Row(ann.Run({"library", "systems", "list"}).Out, first)[11], "1");

    // Bob downloads it: the text as published, the file's time the creation time.
    r = bob.Run({"library", "systems", "download", std::to_string(first)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const auto file = bob / "Systems" /
                      ("6-07-2_" + std::string(4 - std::to_string(first).size(), '0') + std::to_string(first) + ".dat");
    EXPECT_EQ(ReadFileBytes(file), "1 2 3 4 5 6\r\n1,2,3,4,5,7\r\n2-3-4-5-6-7\r\n");
    r = bob.Run({"library", "systems", "list"});
    row = bob.Row(r.Out, first);
    EXPECT_EQ(row[7], "Загружена");
    EXPECT_EQ(row[8], "1");  // one download
    const auto created = net::ParseServiceTime(net::ServiceTimeText(std::chrono::floor<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(std::filesystem::last_write_time(file)))));
    EXPECT_EQ(net::LocalTimeText(created), row[6]);

    // Bob may neither delete nor change Ann's system.
    r = bob.Run({"library", "systems", "delete", std::to_string(first)});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Вы можете удалять только свои системы!"), std::string::npos) << r.Err;
    r = bob.Run({"library", "systems", "publish", (ann / "seven.txt").string(), "--title", "x", "--description", "y",
                 "--numbers", "7", "--id", std::to_string(first)});
    EXPECT_EQ(r.ExitCode, 1);

    // Bob's own 7-number system replaces Ann's downloaded file.
    std::ofstream(bob / "mine.txt") << "01 02 03 04 05 06\n";
    r = bob.Run({"library", "systems", "publish", (bob / "mine.txt").string(), "--title", "Моя", "--description",
                 "одна строка", "--numbers", "7"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const int second = StoredId(r);
    r = bob.Run({"library", "systems", "download", std::to_string(second)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(bob.Row(bob.Run({"library", "systems", "list"}).Out, first)[7], "");

    // Ann deletes hers; Bob's list no longer has it.
    r = ann.Run({"library", "systems", "delete", std::to_string(first)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(bob.Row(bob.Run({"library", "systems", "list"}).Out, first).empty());

    // A system whose index is outside its numbers is refused before the call.
    std::ofstream(ann / "bad.txt") << "1 2 3 4 5 9\n";
    r = ann.Run({"library", "systems", "publish", (ann / "bad.txt").string(), "--title", "t", "--description", "d",
                 "--numbers", "7"});
    EXPECT_EQ(r.ExitCode, 1);
}

TEST(LibraryEndToEnd, ScenariosArePublishedRatedHiddenDownloadedAndDeleted) {
    const TLibraryServer server;
    const TPerson ann(server, "Анна", "ann@example.org"), bob(server, "Боб", "bob@example.org");
    const std::string scenario = "FULL:0#RAND|TSD1#EVEN:10#LMV:1#ST:3| | | | | | |Чётные за 10 тиражей\r\n";
    ann.WriteScenario(scenario);
    auto r = ann.Run({"library", "scenarios", "publish", "--title", "Чётные", "--description", "для проверки"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const int id = StoredId(r);
    ASSERT_GT(id, 0);
    // The title is taken (letter case and blanks aside).
    r = bob.Run({"library", "scenarios", "publish", "--title", " чётные "});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Сценарий с таким названием уже существует!"), std::string::npos) << r.Err;

    r = bob.Run({"library", "scenarios", "list"});
    auto row = bob.Row(r.Out, id);
    ASSERT_EQ(row.size(), 13u) << r.Out;
    EXPECT_EQ(row[1], "Общий");
    EXPECT_EQ(row[2], "Чётные");
    EXPECT_EQ(row[3], "Анна");
    EXPECT_EQ(row[6], "RUS");
    EXPECT_EQ(ann.Row(ann.Run({"library", "scenarios", "list"}).Out, id)[1], "Мой");

    // Bob rates it 4 with a comment; Ann's own rating is refused.
    r = bob.Run({"library", "scenarios", "rate", std::to_string(id), "4", "--comment", "хорошо \"очень\""});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_NE(ann.Run({"library", "scenarios", "rate", std::to_string(id), "5"}).ExitCode, 0);
    row = bob.Row(bob.Run({"library", "scenarios", "list"}).Out, id);
    EXPECT_EQ(row[8], "4.000");
    EXPECT_EQ(row[9], "1");
    EXPECT_EQ(row[10], "4");
    r = bob.Run({"library", "scenarios", "rates", std::to_string(id)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    ASSERT_EQ(test::Lines(r.Out).size(), 2u) << r.Out;
    EXPECT_EQ(test::Fields(test::Lines(r.Out)[1])[0], "Боб");
    EXPECT_EQ(test::Fields(test::Lines(r.Out)[1])[5], "хорошо \"очень\"");

    // Bob downloads it over his own scenario.
    bob.WriteScenario("\r\n");
    r = bob.Run({"library", "scenarios", "download", std::to_string(id)});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(bob.Scenario(), scenario);

    // Hidden: gone from the default list, the only kind under filter -1.
    ASSERT_EQ(bob.Run({"library", "scenarios", "hide", std::to_string(id)}).ExitCode, 0);
    EXPECT_TRUE(bob.Row(bob.Run({"library", "scenarios", "list"}).Out, id).empty());
    r = bob.Run({"library", "scenarios", "list", "--filter", "-1"});
    EXPECT_EQ(bob.Row(r.Out, id)[10], "Скрытый");
    EXPECT_EQ(test::Lines(r.Out).size(), 2u);

    // Only Ann replaces or deletes it.
    EXPECT_EQ(bob.Run({"library", "scenarios", "delete", std::to_string(id)}).ExitCode, 1);
    r = ann.Run({"library", "scenarios", "replace", std::to_string(id), "--title", "Чётные 2"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(ann.Row(ann.Run({"library", "scenarios", "list"}).Out, id)[2], "Чётные 2");
    ASSERT_EQ(ann.Run({"library", "scenarios", "delete", std::to_string(id)}).ExitCode, 0);
    EXPECT_TRUE(ann.Row(ann.Run({"library", "scenarios", "list", "--filter", "0"}).Out, id).empty());
}

// Hostile replies: each fails the call with the reader's or the transfer's
// error; a download with the wrong number of lines writes no file.
TEST(LibraryHostile, RepliesCutShortOrWrongChangeNothing) {
    const TLibraryServer server;
    const TPerson ann(server, "Анна", "ann@example.org");
    std::ofstream(ann / "seven.txt") << "1 2 3 4 5 6\n1 2 3 4 5 7\n";
    auto r = ann.Run({"library", "systems", "publish", (ann / "seven.txt").string(), "--title", "Семь", "--description",
                      "d", "--numbers", "7"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const int id = StoredId(r);

    net::TServiceIdentity identity;
    identity.UserMail = "ann@example.org";
    auto client = [&](std::string_view hook, std::chrono::milliseconds idle = 10s) {
        net::THttpOptions options = nettest::Trusting();
        options.IdleTimeout = idle;
        return net::TServiceClient(server.Url(hook), identity, options);
    };
    const struct {
        const char* Hook;
        const char* Message;  // a part of the error
    } cases[] = {
        {"truncated", "</result>"},
        {"unterminated", "<title>"},
        {"errorrow", "Test failure"},
    };
    for (const auto& c : cases) {
        try {
            net::ListSystems(client(c.Hook));
            ADD_FAILURE() << c.Hook;
        } catch (const ECorvelError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Hook << ": " << e.what();
        }
    }
    EXPECT_TRUE(net::ListSystems(client("noresult")).empty());
    const nettest::TNetFailure huge = nettest::NetFailureOf([&] { net::ListSystems(client("huge")); });
    EXPECT_EQ(huge.Kind, net::ENetworkError::EKind::TooLarge);
    const nettest::TNetFailure slow = nettest::NetFailureOf([&] { net::ListSystems(client("slow", 1500ms)); });
    EXPECT_EQ(slow.Kind, net::ENetworkError::EKind::Timeout);
    // A server whose certificate another CA signed is not trusted.
    const nettest::TNetFailure wrongCa = nettest::NetFailureOf([&] {
        net::ListSystems(net::TServiceClient(nettest::TTestServer::Get().WrongCa(""), identity, nettest::Trusting()));
    });
    EXPECT_EQ(wrongCa.Kind, net::ENetworkError::EKind::Tls);

    // One line fewer than the catalogue says: refused, nothing written.
    const TPerson hooked(server, "Анна", "ann@example.org");
    ASSERT_EQ(hooked.Run({"library", "settings", "--url", server.Url("wrongcsize")}).ExitCode, 0);
    r = hooked.Run({"library", "systems", "download", std::to_string(id)});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Количество скачанных комбинаций ( 1 ) отличается от ожидаемого значения ( 2 )"),
              std::string::npos)
        << r.Err;
    EXPECT_FALSE(std::filesystem::exists(hooked / "Systems"));
    // A list cut short changes nothing either.
    ASSERT_EQ(hooked.Run({"library", "settings", "--url", server.Url("truncated")}).ExitCode, 0);
    EXPECT_EQ(hooked.Run({"library", "systems", "list"}).ExitCode, 1);
}

TEST(LibrarySettings, RefusesAnAddressThatIsNotHttpsAndCallsWithoutOne) {
    test::TempDir dir;
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", dir.path().string()});
        return test::RunCliInProcess(args);
    };
    auto r = run({"library", "systems", "list"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("Адрес online-сервиса не задан"), std::string::npos) << r.Err;
    r = run({"library", "settings", "--url", "http://127.0.0.1:1"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("должен начинаться с https://"), std::string::npos) << r.Err;
    r = run({"library", "scenarios", "rate", "1", "9"});
    EXPECT_EQ(r.ExitCode, 2);
}

}  // namespace
}  // namespace corvel
