#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace rx5::test {

struct ProgramRun {
    int exitStatus = -1;  // -1 when it did not end by itself in time (it is killed then)
    std::string out;
    std::string err;
};

// Runs a program to its end with `input` on its standard input, the given extra environment
// entries ("NAME=value"), and a bounded wait.
ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment = {},
                      std::chrono::seconds timeout = std::chrono::seconds(60),
                      const std::string& input = {});

}  // namespace rx5::test
