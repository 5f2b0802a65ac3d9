/*
 * Turns the argument list into one Options value and runs the command it names. ParseCommandLine
 * goes through the arguments once, checking each value as it is read, and looks at combinations
 * only after the loop, so options may stand in any order, before or after the command. A failure
 * gives no Options and a one-line error, which RunCommandLine prints before returning the usage
 * status. Otherwise help and version are answered first, and the rest goes to the save tool, the
 * simulation or the game.
 */
#include "CommandLine.h"

#include <charconv>
#include <iostream>

#include "PlayCommand.h"
#include "SaveTool.h"
#include "SimCommand.h"
#include "engine/core/NumberText.h"
#include "engine/storage/DataFolder.h"

namespace Quillomb::App {

namespace {

// Printed when `save` comes without an operand; --help prints kHelp instead. Nothing ties either
// text to the parser, so an option added there has to be written in by hand.
constexpr const char* kUsage =
    "usage: quillomb [play] [--data-dir DIR] [--seed N] [--frames N [--screenshot FILE.png]]\n"
    "                [--walkthrough FILE [--output-dir DIR]] [--draw-every N]\n"
    "                [--crowd N] [--stats]\n"
    "       quillomb sim [--minutes M] [--seed N] [--player expert|novice|person]\n"
    "                    [--data-dir DIR]\n"
    "       quillomb save dump [FILE]\n"
    "       quillomb save write [FILE]\n"
    "       quillomb --help | --version\n";

// The defaults named here, such as 10 minutes and expert, repeat the initial values in Options and
// must change together with them.
constexpr const char* kHelp =
    "Quillomb: a wild predator's life in an open world.\n"
    "\n"
    "Commands:\n"
    "  play              start the game (the default)\n"
    "  sim               play the game headless with a scripted player; print a summary\n"
    "  save dump [FILE]  print the records of a save file as JSON\n"
    "  save write [FILE] write a save file from that JSON, read on standard input\n"
    "                    (without FILE both use the game's own save in the data folder)\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR    the data folder (default: $QUILLOMB_DATA_DIR, else\n"
    "                    $XDG_DATA_HOME/quillomb or ~/.local/share/quillomb)\n"
    "  --seed N          seed of the random generator\n"
    "  --minutes M       sim: minutes of game time to play (default 10)\n"
    "  --player P        sim: expert (the default: knows where every animal is) or\n"
    "                    novice (sees only what the camera shows, attacks what it sees) or\n"
    "                    person (plays by keys on what the screen shows, like a new person)\n"
    "  --frames N        play: run N frames, print how long the start to the first frame took,\n"
    "                    then quit (works without a display)\n"
    "  --screenshot FILE play: with --frames, write the last frame to FILE as PNG\n"
    "  --scene NAME      play: start in scene NAME (menu or game) instead of menu\n"
    "  --walkthrough FILE play: run the steps of script FILE through the window (works\n"
    "                    without a display); exit 0 when every step held, 1 when one\n"
    "                    failed, 2 when the script does not parse\n"
    "  --output-dir DIR  play: where a walkthrough's screenshots go (default: here)\n"
    "  --draw-every N    play: draw only every N-th frame (the game still runs every\n"
    "                    frame; screenshots are always of the frame they are taken in)\n"
    "  --crowd N         play: place N more wild animals (of every species in turn) within\n"
    "                    60 m of the start when the game scene loads\n"
    "  --stats           play: with --frames, print the median and 95th percentile of the\n"
    "                    update and render time, draws and triangles of a frame\n"
    "  --help            this text\n"
    "  --version         the version\n";

// Reads the value of the flag at args[i], written as "--seed=5" or as "--seed 5". The caller must
// have matched the argument with IsFlag, since anything without "=" is taken for the second form.
// The next argument is used as it stands, even with a leading dash, so "--frames -5" gets as far
// as the range check and is refused there.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& flag,
               std::string& value, std::string& error) {
    const std::string& arg = args[i];
    // "--seed=" succeeds with an empty value, so callers have to refuse an empty one themselves.
    if (arg.size() > flag.size() && arg.compare(0, flag.size() + 1, flag + "=") == 0) {
        value = arg.substr(flag.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = "quillomb: " + flag + " needs a value";
        return false;
    }
    // Moves the caller's loop index onto the value, so that the loop does not read it again as an
    // argument of its own.
    value = args[++i];
    return true;
}

// The "=" is part of the match, so "--seeds" does not count as "--seed" and ends up as an unknown
// option. Searching backwards from position 0 can only match at the start.
bool IsFlag(const std::string& arg, const std::string& flag) {
    return arg == flag || arg.rfind(flag + "=", 0) == 0;
}

}  // namespace

// An option given twice keeps its last value: "--seed 1 --seed 2" gives 2. Each error return
// leaves `error` without a line end; the caller adds it.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options options;
    bool commandSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after --help, so the remaining arguments must still be valid: "--help
        // --stats" ends in the error about --frames.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (IsFlag(arg, "--data-dir")) {
            std::string value;
            if (!TakeValue(args, i, "--data-dir", value, error)) return std::nullopt;
            // Reached with "--data-dir=" or with an empty argument after the flag.
            if (value.empty()) {
                error = "quillomb: --data-dir needs a folder";
                return std::nullopt;
            }
            options.dataDir = value;
        } else if (IsFlag(arg, "--seed")) {
            std::string value;
            if (!TakeValue(args, i, "--seed", value, error)) return std::nullopt;
            unsigned seed = 0;
            // from_chars stops at the first character that does not fit and still reports success,
            // so "12abc" is caught only by comparing `end`. A number too large for the type is
            // caught by `ec`. Being unsigned, the seed also refuses a minus sign.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || end != value.data() + value.size() || value.empty()) {
                error = "quillomb: --seed needs a whole number, not '" + value + "'";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (IsFlag(arg, "--frames")) {
            std::string value;
            if (!TakeValue(args, i, "--frames", value, error)) return std::nullopt;
            int frames = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
            // 0 has to be refused here because Options uses it for "not given", both for running
            // until the window closes and in the checks after the loop.
            if (ec != std::errc() || end != value.data() + value.size() || frames < 1) {
                error = "quillomb: --frames needs a whole number above 0, not '" + value + "'";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (IsFlag(arg, "--draw-every")) {
            std::string value;
            if (!TakeValue(args, i, "--draw-every", value, error)) return std::nullopt;
            int every = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), every);
            if (ec != std::errc() || end != value.data() + value.size() || every < 1) {
                error = "quillomb: --draw-every needs a whole number above 0, not '" + value + "'";
                return std::nullopt;
            }
            options.drawEvery = every;
        } else if (IsFlag(arg, "--crowd")) {
            std::string value;
            if (!TakeValue(args, i, "--crowd", value, error)) return std::nullopt;
            int crowd = -1;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), crowd);
            // Unlike --frames, 0 is allowed and means the same as leaving the option out. The
            // upper limit of 100000 is itself accepted.
            if (ec != std::errc() || end != value.data() + value.size() || crowd < 0 ||
                crowd > 100000) {
                error =
                    "quillomb: --crowd needs a whole number from 0 to 100000, not '" + value + "'";
                return std::nullopt;
            }
            options.crowd = crowd;
        } else if (arg == "--stats") {
            options.stats = true;
        } else if (IsFlag(arg, "--screenshot")) {
            std::string value;
            if (!TakeValue(args, i, "--screenshot", value, error)) return std::nullopt;
            if (value.empty()) {
                error = "quillomb: --screenshot needs a file name";
                return std::nullopt;
            }
            options.screenshot = value;
        } else if (IsFlag(arg, "--scene")) {
            std::string value;
            if (!TakeValue(args, i, "--scene", value, error)) return std::nullopt;
            if (value.empty()) {
                error = "quillomb: --scene needs a scene name";
                return std::nullopt;
            }
            options.scene = value;
        } else if (IsFlag(arg, "--walkthrough") || IsFlag(arg, "--output-dir")) {
            // The two options share a branch, so the one that matched is worked out again:
            // TakeValue needs its exact name, and the error text and the target field depend on
            // it.
            const std::string flag =
                IsFlag(arg, "--walkthrough") ? "--walkthrough" : "--output-dir";
            std::string value;
            if (!TakeValue(args, i, flag, value, error)) return std::nullopt;
            if (value.empty()) {
                error = "quillomb: " + flag + " needs a " +
                        (flag == "--walkthrough" ? "file name" : "folder");
                return std::nullopt;
            }
            (flag == "--walkthrough" ? options.walkthrough : options.outputDir) = value;
        } else if (IsFlag(arg, "--player")) {
            std::string value;
            if (!TakeValue(args, i, "--player", value, error)) return std::nullopt;
            // The comparison is exact, so "Expert" is refused. A new kind of player has to be
            // added here before the simulation can receive it.
            if (value != "expert" && value != "novice" && value != "person") {
                error = "quillomb: --player is expert, novice or person, not '" + value + "'";
                return std::nullopt;
            }
            options.player = value;
        } else if (IsFlag(arg, "--minutes")) {
            std::string value;
            if (!TakeValue(args, i, "--minutes", value, error)) return std::nullopt;
            double minutes = 0;
            auto [end, ec] = Engine::FromChars(value.data(), value.data() + value.size(), minutes);
            // Written as !(minutes > 0) and not as minutes <= 0 so that a NaN, for which both
            // comparisons are false, is refused too.
            if (ec != std::errc() || end != value.data() + value.size() || !(minutes > 0) ||
                minutes > 1440) {
                error = "quillomb: --minutes needs a number above 0 and at most 1440, not '" +
                        value + "'";
                return std::nullopt;
            }
            options.minutes = minutes;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Known options were all tried above, so whatever else starts with a dash is an error.
            // A lone "-" is too short for this test and counts as a command or operand.
            error = "quillomb: unknown option '" + arg + "' (see quillomb --help)";
            return std::nullopt;
        } else if (!commandSeen) {
            // The first plain argument is the command, wherever it stands, so "--seed 3 sim"
            // works. Later ones are operands: "save dump a.json" leaves "dump" and "a.json" for
            // the save tool.
            if (arg != "play" && arg != "save" && arg != "sim") {
                error = "quillomb: unknown command '" + arg + "' (see quillomb --help)";
                return std::nullopt;
            }
            options.command = arg;
            commandSeen = true;
        } else {
            options.operands.push_back(arg);
        }
    }
    // These checks wait until the loop is done because the command and the options they compare
    // may come in either order.
    if (options.command == "sim" && !options.operands.empty()) {
        error = "quillomb: sim takes no arguments, not '" + options.operands.front() + "'";
        return std::nullopt;
    }
    // Also covers a line without a command, since `command` starts out as "play".
    if (options.command == "play" && !options.operands.empty()) {
        error = "quillomb: play takes no arguments, not '" + options.operands.front() + "'";
        return std::nullopt;
    }
    if (options.outputDir && !options.walkthrough) {
        error = "quillomb: --output-dir needs --walkthrough FILE";
        return std::nullopt;
    }
    // Comes before the --frames check so that a walkthrough combined with --screenshot gets this
    // message and not the advice to add --frames.
    if (options.walkthrough && options.screenshot) {
        error = "quillomb: a walkthrough takes its screenshots with its screenshot step";
        return std::nullopt;
    }
    if (options.screenshot && options.frames == 0) {
        error = "quillomb: --screenshot needs --frames N";
        return std::nullopt;
    }
    // The figures are printed for a run of fixed length, hence the need for a frame count.
    if (options.stats && (options.frames == 0 || options.walkthrough)) {
        error = "quillomb: --stats needs --frames N (and no walkthrough)";
        return std::nullopt;
    }
    return options;
}

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    std::string error;
    auto options = ParseCommandLine(args, error);
    if (!options) {
        err << error << "\n";
        return static_cast<int>(ExitCode::Usage);
    }
    // Answered before the data folder is set up. With both --help and --version only the help is
    // printed.
    if (options->help) {
        out << kHelp;
        return 0;
    }
    if (options->version) {
        out << "quillomb " << QUILLOMB_VERSION << "\n";
        return 0;
    }
    Engine::DataFolder folder(options->dataDir.value_or(""));
    if (options->command == "save") {
        // Only the presence of an operand is checked here; which words are valid is left to
        // RunSaveTool.
        if (options->operands.empty()) {
            err << "quillomb: save needs 'dump' or 'write'\n" << kUsage;
            return static_cast<int>(ExitCode::Usage);
        }
        return RunSaveTool(options->operands, folder.Path(), in, out, err);
    }
    if (options->command == "sim") {
        // Only these three values reach the simulation; options such as --crowd are parsed but
        // have no effect on it. Without --seed it uses 1, so such runs share one seed.
        SimOptions sim;
        sim.minutes = options->minutes;
        sim.seed = options->seed.value_or(1);
        sim.player = options->player;
        return RunSim(sim, folder, out, err);
    }
    // The parser lets through only three commands, so this is "play". It receives the whole
    // Options, with the seed still optional, and can tell "not given" from a seed of 0.
    return RunPlay(*options, folder, out, err);
}

}  // namespace Quillomb::App
