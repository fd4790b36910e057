#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

// Reading the archives and workbooks the program writes with programs other
// than its own: the system's Python (zipfile, openpyxl) and Info-ZIP's unzip.
namespace corvel::test {

struct TReaderRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

inline TReaderRun RunReader(const std::string& program, const std::vector<std::string>& args) {
    ChildProcess child(program, args);
    TReaderRun run;
    run.ExitCode = child.Wait(std::chrono::seconds(60));
    run.Out = child.Out();
    run.Err = child.Err();
    return run;
}

// Runs the Python script with the arguments; its output when it succeeds,
// a test failure with its errors when not.
inline std::string RunPython(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> all{"-c", script};
    all.insert(all.end(), args.begin(), args.end());
    const TReaderRun run = RunReader("/usr/bin/python3", all);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    return run.Out;
}

// Whether `unzip -t` finds every entry of the archive whole.
inline ::testing::AssertionResult UnzipTestsWhole(const std::filesystem::path& archive) {
    const TReaderRun run = RunReader("/usr/bin/unzip", {"-t", archive.string()});
    if (run.ExitCode == 0 && run.Out.find("No errors detected") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "unzip -t: exit " << run.ExitCode << "\n" << run.Out << run.Err;
}

}  // namespace corvel::test
