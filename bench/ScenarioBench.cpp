// Speed of a scenario back-test against the work it cannot avoid: a test of
// one line (the full start list, three filter steps, a random stake) over the
// last N draws, next to the same generations and filter steps run alone,
// one after the other, in the same run. What the test adds - variants,
// stakes, their comments, checking, the report - should stay within half of
// that. Then the comparison with chance for a line of 100,000 stakes a draw
// against the rest of that line's test, at most as long. A missed target is
// reported, never turned into a failure.
//
// Usage: corvel_scenario_bench [--quick]   (--quick: 3 draws instead of 100)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "QuietHooks.h"
#include "app/ScenarioRunner.h"
#include "model/SeededRandom.h"
#include "stakes/ChanceStudy.h"
#include "app/Workspace.h"
#include "scenarios/ScriptVariants.h"
#include "stats/StatList.h"

namespace {

namespace fs = std::filesystem;
using namespace corvel;

using bench::QuietHooks;

constexpr const char* kLine =
    "FULL#RAND|TMD1#EVEN:10#CMV:2#SF:0|TMD1#SUMS:50#CMV:2#SF:0|TMF1#DIFM:30#CMV:1#SF:0| | | | |bench";

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
    const int draws = quick ? 3 : 100;
    const fs::path dir = fs::temp_directory_path() / ("corvel-scenario-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(CORVEL_SAMPLE_DIR) / "CorvelLotto_6x48.ldr", dir / "CorvelLotto_6x48.ldr");
    QuietHooks hooks;
    {
        app::Workspace ws{app::DataFiles{dir}, hooks};
        ws.Open();
        if (!ws.Stakes().Open()) return EXIT_FAILURE;
        const TScriptVariants variants(ScriptLineFilters(kLine), ws.Statistics().Registry());
        const TFilterRec parts = variants.Variant(0);

        // The test's own generations and filter steps, alone.
        auto t0 = std::chrono::steady_clock::now();
        for (int o = draws; o >= 1; --o) {
            ws.Archive().SetOffset(o);
            ws.Combinations().Generate(false);
            for (const TFilterPart& part : parts)
                if (part.Active && ws.Combinations().List().Current().Count() > 1)
                    ws.Combinations().ApplyFilterPart(part);
        }
        const double alone = Ms(std::chrono::steady_clock::now() - t0);
        ws.Archive().SetOffset(0);

        app::ScenarioRunner runner(ws);
        app::TScenarioRunOptions options;
        options.Seed = 1;
        t0 = std::chrono::steady_clock::now();
        const bool ok = runner.Test({kLine}, draws, options);
        const double test = Ms(std::chrono::steady_clock::now() - t0);

        const double ratio = test / alone;
        constexpr double kTarget = 1.5;
        std::printf("scenario test of %d draws: %.1f ms; its generations and filter steps alone: %.1f ms\n", draws,
                    test, alone);
        std::printf("ratio %.3f, target <= %.2f: %s%s\n", ratio, kTarget, ratio <= kTarget ? "ok" : "MISSED",
                    ok ? "" : " (the test reported an error)");

        // The comparison with chance for a line of 100,000 stakes a draw: the
        // cheapest test of such a line (its list as it is, every combination
        // staked, checked and rated) against the replay of its stakes over
        // 10,000 simulated draws each.
        constexpr int kLineStakes = 100'000;
        const int chanceDraws = quick ? 2 : 10;
        std::string list;
        TSeededRandom random(5);
        for (int i = 0; i < kLineStakes; ++i) {
            TCombination c{};
            std::uint64_t used = 0;
            for (auto& n : c) {
                do n = static_cast<std::uint8_t>(1 + random.Below(48));
                while (used >> n & 1);
                used |= std::uint64_t{1} << n;
            }
            for (auto n : c) list += std::to_string(n) + ' ';
            list += "\r\n";
        }
        if (!ws.Stakes().Clear() || !ws.Combinations().Paste(list)) return EXIT_FAILURE;
        app::ScenarioRunner big(ws);
        options.AllowLarge = true;
        t0 = std::chrono::steady_clock::now();
        const bool bigOk = big.Test({"CURR#ALL"}, chanceDraws, options);
        const double whole = Ms(std::chrono::steady_clock::now() - t0);
        const double chance = big.ChanceSeconds() * 1000;
        const double own = whole - chance;
        constexpr double kChanceTarget = 1.0;
        std::printf(
            "test of a line of %d stakes a draw over %d draws: %.1f ms of its own, %.1f ms comparing with "
            "%d random draws a tested draw\n",
            kLineStakes, chanceDraws, own, chance, kChanceRepeats);
        std::printf("ratio %.3f, target <= %.2f: %s%s\n", chance / own, kChanceTarget,
                    chance / own <= kChanceTarget ? "ok" : "MISSED", bigOk ? "" : " (the test reported an error)");
        if (quick) std::printf("(quick run: the timings are not representative)\n");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return EXIT_SUCCESS;
}
