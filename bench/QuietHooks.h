#pragma once

#include <cstdio>
#include <string_view>

#include "app/UiHooks.h"

// Hooks for the benches: they show nothing, never stop, take every default
// answer, and print errors to stderr.
namespace corvel::bench {

class QuietHooks : public app::UiHooks {
  public:
    void ShowStatus(std::string_view) override {}
    void BeginBusy() override {}
    void EndBusy() override {}
    void Error(std::string_view text) override { std::fprintf(stderr, "error: %.*s\n", int(text.size()), text.data()); }
    void Info(std::string_view) override {}
    void Warning(std::string_view) override {}
    bool Ask(std::string_view, bool defaultYes) override { return defaultYes; }
    void OpenProgress(std::string_view, int) override {}
    void StepProgress(int) override {}
    void CloseProgress() override {}
    void ShowWait(std::string_view) override {}
    void UpdateWait(std::string_view) override {}
    void CloseWait() override {}
    void ProcessEvents() override {}
    bool StopRequested() const override { return false; }
};

}  // namespace corvel::bench
