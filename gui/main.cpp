#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "GuiText.h"
#include "MainWindow.h"
#include "QtTranslations.h"
#include "Screenshot.h"
#include "app/DataFolder.h"
#include "app/Language.h"
#include "app/ProcessList.h"
#include "app/StartupSwitches.h"
#include "app/UpdateService.h"
#include "i18n/Texts.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> args(argv + 1, argv + argc);
    // --screenshot FILE [--screenshot-tab NAME] [--screenshot-action ACTION]:
    // start, show that tab (its page's object name, for example CombsTab) or
    // run that command (its action name, for example TotalSumCombs), save a
    // picture of the main window or of the window the command opens, and end
    // (used to make the pictures in the documentation).
    corvel::gui::ScreenshotRequest shot;
    for (auto [option, value] : {std::pair<const char*, QString*>{"--screenshot", &shot.File},
                                 {"--screenshot-tab", &shot.Tab},
                                 {"--screenshot-action", &shot.Action}})
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == option) {
                *value = QString::fromStdString(args[i + 1]);
                args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                           args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
                break;
            }
    // --report-startup: print how long the start took, then end.
    const auto reportIt = std::find(args.begin(), args.end(), std::string("--report-startup"));
    const bool reportStartup = reportIt != args.end();
    if (reportStartup) args.erase(reportIt);
    const auto switches = corvel::app::StartupSwitches::Parse(args);
    const auto folder = corvel::app::ResolveDataFolder(switches.DataDir, corvel::app::ProgramFolder());
    // The language comes first: every text shown from here on is in it.
    const auto language = corvel::app::UseLanguage(
        corvel::app::WantedLanguage(switches.NoLanguage, corvel::app::DataFiles{folder}.ViewSettings()),
        corvel::app::AvailableLanguages(corvel::app::LanguageFolders(corvel::app::ProgramFolder())));
    // Without a display the program cannot show its window: say so plainly
    // instead of letting the toolkit abort.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && (!platform || !*platform)) {
        std::fprintf(stderr, "corvel-lotto: %s\n", corvel::texts::kGuiNoDisplay.Str().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvel-lotto"));
    corvel::gui::InstallQtTranslations(app, language.Language.Lcid);

    // Started by the program itself to replace the running instance: wait
    // (about a minute at most) until that one has ended.
    if (switches.Restart &&
        !corvel::app::WaitForOtherInstances(corvel::app::ProgramFileName(), static_cast<int>(::getpid()), 601,
                                            std::chrono::milliseconds(100))) {
        std::fprintf(stderr, "corvel-lotto: %s\n", corvel::texts::kGuiPreviousInstanceRunning.Str().c_str());
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    corvel::gui::MainWindow window(corvel::app::DataFiles{folder}, switches);
    window.show();
    int exitCode = 0;
    // The data are loaded once the window is on the screen.
    QTimer::singleShot(100, &window, [&] {
        // A language module that could not be read whole: said once, and
        // the program goes on with Russian for what it lacked.
        if (language.HasReport()) window.Hooks().Warning(corvel::app::LanguageReportText(language));
        const bool running = window.Initialise();
        // The program came up: a freshly installed version is kept.
        corvel::app::ReportGoodStart();
        if (!running) {
            QApplication::exit(window.Workspace().UnattendedFailed() ? 1 : 0);
            return;
        }
        if (reportStartup) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "startup %.0f ms (goal: 3000 ms) - %s\n", ms, ms <= 3000 ? "ok" : "MISSED");
            window.close();
            return;
        }
        if (!shot.File.isEmpty()) corvel::gui::TakeScreenshot(window, shot, &exitCode);
    });
    const int rc = QApplication::exec();
    return rc != 0 ? rc : exitCode;
}
