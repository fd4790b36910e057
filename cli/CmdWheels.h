#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "CliCommon.h"

namespace corvel::cli {

// The time limit of `systems make` when none is given, in seconds.
inline constexpr int kDefaultWheelSeconds = 60;

// corvel systems make | check: the wheel generator and the exact check of a
// system file, subcommands of `systems`.
class WheelCommands {
  public:
    void Register(CLI::App& systems);
    bool Parsed() const;
    int Run(Context& ctx);

  private:
    int Make(Context& ctx);
    int Check(Context& ctx);

    CLI::App* make_ = nullptr;
    CLI::App* check_ = nullptr;
    int numbers_ = 0;
    int guarantee_ = 0;
    std::optional<int> condition_;
    std::optional<std::uint64_t> seed_;
    int seconds_ = kDefaultWheelSeconds;
    std::string file_;
    std::optional<int> checkNumbers_;
};

}  // namespace corvel::cli
