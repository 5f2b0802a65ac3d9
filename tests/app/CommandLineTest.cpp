/*
 * Checks the command line in two ways: ParseCommandLine is called directly to look at the parsed
 * fields, and RunCommandLine goes through Invoke, which feeds it an empty input and captures
 * status, output and errors.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

using Quillomb::App::ParseCommandLine;
using Quillomb::App::RunCommandLine;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome Invoke(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    int status = RunCommandLine(args, in, out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, ParsesCommandsAndFlags) {
    std::string error;
    auto o = ParseCommandLine({}, error);
    // No arguments at all is valid and means the play command.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->command, "play");
    // Flags may stand between operands and take their value as the next argument or after an
    // equals sign. The path following the flag is not counted as an operand.
    o = ParseCommandLine({"save", "dump", "--data-dir", "/tmp/x", "file.dat", "--seed=7"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->command, "save");
    EXPECT_EQ(o->operands, (std::vector<std::string>{"dump", "file.dat"}));
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->seed, 7u);
    o = ParseCommandLine({"play", "--draw-every=6"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->drawEvery, 6);
    o = ParseCommandLine({"play", "--crowd", "300", "--frames=600", "--stats"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->crowd, 300);
    EXPECT_TRUE(o->stats);
}

TEST(CommandLine, UsageErrorsPrintOneLineAndExitTwo) {
    // Covers unknown names, missing, malformed or out-of-range values, surplus operands, and
    // --stats without the --crowd and --frames it was accepted with above.
    const std::vector<std::vector<std::string>> bad = {
        {"fly"},
        {"--fast"},
        {"--seed"},
        {"--seed", "x1"},
        {"--seed", "-3"},
        {"--data-dir="},
        {"play", "extra"},
        {"save"},
        {"--draw-every", "0"},
        {"--crowd", "-1"},
        {"--crowd", "many"},
        {"--crowd", "100001"},
        {"play", "--stats"},
    };
    for (const auto& args : bad) {
        Outcome r = Invoke(args);
        EXPECT_EQ(r.status, 2) << args.front();
        EXPECT_TRUE(r.out.empty()) << args.front();
        ASSERT_FALSE(r.err.empty()) << args.front();
        // A bare save may print more than one line; it still has to exit with 2 and write only to
        // the error stream.
        if (args != std::vector<std::string>{"save"}) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

TEST(CommandLine, HelpAndVersion) {
    Outcome help = Invoke({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("save dump"), std::string::npos);
    Outcome version = Invoke({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("quillomb ") + QUILLOMB_VERSION + "\n");
}

}  // namespace
