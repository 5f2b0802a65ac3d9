/*
 * Tests where saved data lives and how its files are read and replaced. DataFolder chooses a
 * folder from a flag or the environment and creates it; the AtomicFile functions read, replace,
 * set aside and clean up files. A write goes to a temporary file named after the target and the
 * writer's process id, which is then renamed over the target, so the tests compare both the bytes
 * and the folder listing. A process-wide fault hook is asked at the file steps: 0 lets a step go
 * on, an errno value makes it fail, and a throw stands for the process dying there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"

namespace {

using Engine::DataFolder;

// Stands in for getenv: nullptr for an unset name, but an empty string for one that is set and
// empty, so both cases can be tested. The returned pointers point into the map held by the lambda
// and are valid only as long as it is.
DataFolder::EnvLookup Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(DataFolder, FlagThenEnvironmentThenXdgThenHome) {
    struct Case {
        const char* flag;
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // Every variable is set, so a case using this map shows that the source wins over the others
    // and not merely that they are absent.
    const std::map<std::string, std::string> all{
        {"QUILLOMB_DATA_DIR", "/env/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}};
    // The first usable source wins. The flag and QUILLOMB_DATA_DIR name the folder itself, while
    // the other two name a parent: "/xdg" becomes "/xdg/quillomb" and "/home/u" becomes
    // "/home/u/.local/share/quillomb".
    const std::vector<Case> cases{
        {"/flag/dir", all, "/flag/dir"},
        {"", all, "/env/dir"},
        {"", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/quillomb"},
        {"", {{"HOME", "/home/u"}}, "/home/u/.local/share/quillomb"},
        // Empty values count as unset; a relative XDG_DATA_HOME is invalid.
        {"",
         {{"QUILLOMB_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/quillomb"},
        {"", {{"XDG_DATA_HOME", "rel/xdg"}, {"HOME", "/h"}}, "/h/.local/share/quillomb"},
        // No trailing slash, so "<folder>/brask.dat" is well formed.
        {"/flag/dir//", all, "/flag/dir"},
        {"", {{"QUILLOMB_DATA_DIR", "/env/dir/"}}, "/env/dir"},
    };
    for (const auto& c : cases) {
        DataFolder folder(c.flag, Env(c.env));
        EXPECT_EQ(folder.Path(), c.expected) << "flag=" << c.flag;
    }
    EXPECT_EQ(DataFolder("/d", Env({})).FilePath("settings.json"), "/d/settings.json");
}

TEST(DataFolder, RelativeFlagBecomesAbsolute) {
    // A relative flag is resolved against the working directory, unlike a relative XDG_DATA_HOME,
    // which is passed over.
    DataFolder folder("some/dir", Env({}));
    EXPECT_EQ(folder.Path(), (std::filesystem::current_path() / "some/dir").string());
}

TEST(DataFolder, EnsureCreatesNestedFoldersAndReportsWhatBlocksIt) {
    TempDir tmp;
    DataFolder nested(tmp / "a/b/quillomb", Env({}));
    Engine::Log log;
    ASSERT_TRUE(nested.Ensure(log));
    EXPECT_TRUE(std::filesystem::is_directory(nested.Path()));
    EXPECT_TRUE(nested.Ensure(log)) << "an existing folder is fine";
    struct stat st {};
    ASSERT_EQ(::stat(nested.Path().c_str(), &st), 0);
    // The mask drops the file type bits. What remains must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(log.Entries().empty());

    tmp.Write("file", "x");
    // Two ways to be blocked: a plain file sits where the folder should be, or it sits where a
    // parent folder should be. The logged error must name the requested path in both.
    for (const std::string& blocked : {tmp / "file", tmp / "file/sub"}) {
        DataFolder folder(blocked, Env({}));
        EXPECT_FALSE(folder.Ensure(log));
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_EQ(log.Entries().back().level, Engine::LogLevel::Error);
        EXPECT_NE(log.Entries().back().text.find(blocked), std::string::npos)
            << log.Entries().back().text;
    }
}

TEST(AtomicFile, WriteReplacesTheFileAndLeavesNoTemporary) {
    TempDir tmp;
    const std::string target = tmp / "brask.dat";
    std::string error;
    ASSERT_TRUE(Engine::WriteFileAtomically(target, std::string_view("old contents"), &error))
        << error;
    // Zero bytes at both ends show that the length comes from the size and not from a terminator.
    // Five bytes replace twelve, so any remainder of the old contents would show up in the
    // comparison.
    const std::vector<std::uint8_t> bytes{0, 1, 2, 255, 0};
    ASSERT_TRUE(Engine::WriteFileAtomically(target, bytes, &error)) << error;

    std::vector<std::uint8_t> back;
    ASSERT_TRUE(Engine::ReadFile(target, back, &error)) << error;
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"brask.dat"});
}

TEST(AtomicFile, FailedRenameKeepsTheOldTargetAndRemovesTheTemporary) {
    // A non-empty folder in the target's place cannot be renamed over (root included).
    TempDir tmp;
    const std::string target = tmp / "brask.dat";
    std::filesystem::create_directory(target);
    tmp.Write("brask.dat/inside", "precious");

    std::string error;
    EXPECT_FALSE(Engine::WriteFileAtomically(target, std::string_view("new"), &error));
    // The message must name both the target and the step that failed, since the text is all the
    // caller gets besides false.
    EXPECT_NE(error.find(target), std::string::npos) << error;
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_EQ(tmp.Read("brask.dat/inside"), "precious");
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"brask.dat"});
}

TEST(AtomicFile, MissingFolderFailsWithAMessage) {
    TempDir tmp;
    std::string error;
    EXPECT_FALSE(Engine::WriteFileAtomically(tmp / "no/such/file", std::string_view("x"), &error));
    EXPECT_NE(error.find(tmp / "no/such/file"), std::string::npos) << error;
    EXPECT_TRUE(tmp.Entries().empty());
}

TEST(AtomicFile, ReadTellsAMissingFileFromAnUnreadableOne) {
    TempDir tmp;
    // Filled beforehand so that a failed read that clears or changes its output is noticed.
    std::string bytes = "kept", error;
    bool notFound = false;
    EXPECT_FALSE(Engine::ReadFile(tmp / "absent", bytes, &error, &notFound));
    EXPECT_TRUE(notFound);
    EXPECT_NE(error.find(tmp / "absent"), std::string::npos);

    EXPECT_FALSE(Engine::ReadFile(tmp.path(), bytes, &error, &notFound)) << "a folder";
    // The flag was still true from the call before, so ReadFile has to reset it and not just set
    // it when a file is missing.
    EXPECT_FALSE(notFound);
    EXPECT_EQ(bytes, "kept") << "output untouched on failure";
}

}  // namespace

namespace {

using Engine::FileStep;
using Engine::ReadStatus;

// Kills the test program if a call blocks, instead of hanging the suite.
struct Watchdog {
    // A process has a single alarm, so watchdogs cannot be nested: a second one would replace the
    // first, and its destructor would cancel both.
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
};

// Installs a fault hook for one scope.
struct FaultHook {
    explicit FaultHook(Engine::FileFaultHook hook) { Engine::SetFileFaultHook(std::move(hook)); }
    // Clears the hook instead of restoring an earlier one, so these guards must not be nested
    // either. As a destructor it also runs when a fatal assertion returns early or an exception
    // passes through.
    ~FaultHook() { Engine::SetFileFaultHook({}); }
};

// Keeps the permission bits together with setuid, setgid and sticky. If stat fails, the test is
// marked as failed and the zeroed struct gives a mode of 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(AtomicFile, ReadsRefuseWhatIsNotARegularFileWithoutBlocking) {
    TempDir tmp;
    const std::string fifo = tmp / "brask.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Watchdog watchdog(20);
    std::vector<std::uint8_t> bytes{7};
    std::string error;
    EXPECT_EQ(Engine::ReadWholeFile(fifo, bytes, 1000, &error), ReadStatus::NotRegular);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{7});
    // A folder gets the same status as the fifo: it is neither missing nor a failure that might
    // pass.
    EXPECT_EQ(Engine::ReadWholeFile(tmp.path(), bytes, 1000, &error), ReadStatus::NotRegular);
    EXPECT_FALSE(Engine::ReadFile(fifo, bytes, &error));
}

TEST(AtomicFile, ReadTellsMissingFromFailedAndRefusesLargeFilesUnread) {
    TempDir tmp;
    tmp.Write("f", std::string(100, 'x'));
    std::string bytes, error;
    EXPECT_EQ(Engine::ReadWholeFile(tmp / "absent", bytes, 1000, &error), ReadStatus::Missing);

    int reads = 0;
    {
        FaultHook hook([&](FileStep step, const std::string&) {
            // The comparison adds 1 for a read step and 0 for any other.
            reads += step == FileStep::Read;
            return 0;
        });
        EXPECT_EQ(Engine::ReadWholeFile(tmp / "f", bytes, 99, &error), ReadStatus::TooLarge);
    }
    EXPECT_EQ(reads, 0) << "refused before reading";
    EXPECT_NE(error.find("100 bytes"), std::string::npos) << error;
    // The limit is inclusive: the 100-byte file is refused at 99 and read at 100.
    EXPECT_EQ(Engine::ReadWholeFile(tmp / "f", bytes, 100, &error), ReadStatus::Read);

    // Any failure but a missing file may pass: the file is not called missing.
    for (FileStep step : {FileStep::Open, FileStep::Stat, FileStep::Read})
        for (int err : {EIO, EACCES, ENOMEM, EAGAIN}) {
            FaultHook hook([&](FileStep s, const std::string&) { return s == step ? err : 0; });
            // Set again on each pass, because the successful read above left the file's contents
            // in it.
            bytes = "kept";
            EXPECT_EQ(Engine::ReadWholeFile(tmp / "f", bytes, 1000, &error), ReadStatus::Failed)
                << static_cast<int>(step) << " " << err;
            EXPECT_EQ(bytes, "kept");
            EXPECT_NE(error.find(std::strerror(err)), std::string::npos) << error;
        }
}

TEST(AtomicFile, WriteKeepsTheModeAndWritesThroughSymbolicLinks) {
    TempDir tmp;
    std::string error;
    ASSERT_TRUE(Engine::WriteFileAtomically(tmp / "new", std::string_view("a"), &error));
    EXPECT_EQ(ModeOf(tmp / "new"), 0600u) << "a new file is the user's alone";

    tmp.Write("shared", "old");
    ASSERT_EQ(::chmod((tmp / "shared").c_str(), 0640), 0);
    ASSERT_TRUE(Engine::WriteFileAtomically(tmp / "shared", std::string_view("b"), &error));
    // The write puts a new file in the old one's place, so the old mode has to be carried over or
    // it would fall back to the 0600 of a new file.
    EXPECT_EQ(ModeOf(tmp / "shared"), 0640u);
    EXPECT_EQ(tmp.Read("shared"), "b");

    // A link to a link to the real file, relative and absolute.
    std::filesystem::create_directory(tmp / "real");
    tmp.Write("real/brask.dat", "old");
    // A relative link is resolved from the folder that holds it, not from the working directory.
    // The chain is brask.dat to hop to real/brask.dat, and renaming over brask.dat itself would
    // replace the link with a plain file.
    std::filesystem::create_symlink("real/brask.dat", tmp / "hop");
    std::filesystem::create_symlink(tmp / "hop", tmp / "brask.dat");
    ASSERT_TRUE(Engine::WriteFileAtomically(tmp / "brask.dat", std::string_view("new"), &error))
        << error;
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "brask.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "hop"));
    EXPECT_EQ(tmp.Read("real/brask.dat"), "new");
    EXPECT_EQ(tmp.Entries(),
              (std::vector<std::string>{"brask.dat", "hop", "new", "real", "shared"}));

    // A dangling link gets its target created.
    std::filesystem::create_symlink("real/later.dat", tmp / "later");
    ASSERT_TRUE(Engine::WriteFileAtomically(tmp / "later", std::string_view("x"), &error));
    EXPECT_EQ(tmp.Read("real/later.dat"), "x");
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "later"));
}

TEST(AtomicFile, KeepAsideNumbersTheCopiesAndKeepsTheNewestFew) {
    TempDir tmp;
    const std::string file = tmp / "brask.dat";
    std::string keptAs, error;
    // A missing file is a success with an empty keptAs, so callers can set a file aside without
    // checking for it first.
    ASSERT_TRUE(Engine::KeepAside(file, ".unreadable", 3, &keptAs, &error)) << "nothing to keep";
    EXPECT_TRUE(keptAs.empty());
    // With a limit of 3, copies 1 and 2 are dropped in the last two passes, leaving damaged 5, 4
    // and 3 under .1, .2 and .3. The newest is always .1, so keptAs is the same on each pass.
    for (int i = 1; i <= 5; ++i) {
        tmp.Write("brask.dat", "damaged " + std::to_string(i));
        ASSERT_TRUE(Engine::KeepAside(file, ".unreadable", 3, &keptAs, &error)) << error;
        EXPECT_EQ(keptAs, file + ".unreadable.1");
    }
    // The listing has no plain brask.dat: the file is moved, not copied.
    EXPECT_EQ(tmp.Entries(),
              (std::vector<std::string>{"brask.dat.unreadable.1", "brask.dat.unreadable.2",
                                        "brask.dat.unreadable.3"}));
    EXPECT_EQ(tmp.Read("brask.dat.unreadable.1"), "damaged 5");
    EXPECT_EQ(tmp.Read("brask.dat.unreadable.3"), "damaged 3");

    // A failed rename leaves the file where it was.
    tmp.Write("brask.dat", "damaged 6");
    FaultHook hook(
        [](FileStep step, const std::string&) { return step == FileStep::Rename ? EIO : 0; });
    EXPECT_FALSE(Engine::KeepAside(file, ".unreadable", 3, &keptAs, &error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_EQ(tmp.Read("brask.dat"), "damaged 6");
}

TEST(AtomicFile, StaleTemporariesOfDeadWritersAreRemovedAndNothingElse) {
    TempDir tmp;
    pid_t dead = ::fork();
    // _exit skips exit handlers and the flushing of inherited output buffers, so the child does
    // not repeat the test program's output.
    if (dead == 0) ::_exit(0);
    // A failed fork gives -1, which would make waitpid wait for any child and would put a
    // meaningless id into the file names.
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string stale = ".brask.dat.tmp-" + std::to_string(dead) + "-3";
    // Each name misses on one point: a writer that is still running, this very process, another
    // target file, an id that is not a number, or extra text after the counter.
    const std::vector<std::string> kept{
        ".brask.dat.tmp-1-0",  // pid 1 is alive
        ".brask.dat.tmp-" + std::to_string(::getpid()) + "-0",
        ".settings.json.tmp-" + std::to_string(dead) + "-0",
        ".brask.dat.tmp-x-1",
        ".brask.dat.tmp-" + std::to_string(dead) + "-3.bak",
        "brask.dat",
    };
    tmp.Write(stale, "partial");
    for (const auto& name : kept)
        tmp.Write(name, "x");
    EXPECT_EQ(Engine::RemoveStaleTemporaries(tmp / "brask.dat"), 1);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tmp.Entries(), expected);
}

// Every call of the write path fails once in turn, by an error or by the process dying there:
// the target then holds the old bytes or the new ones, and a failure leaves no temporary file.
TEST(AtomicFile, AFailureAtAnyStepLeavesTheOldFileOrTheNewOne) {
    // A type local to this test, so the catch below can match only the throw from the hook and
    // real exceptions still fail the test.
    struct Crash {};
    const std::string oldBytes = "old contents", newBytes = "new contents, longer than before";
    // The calls of one write, in order.
    std::vector<FileStep> calls;
    {
        TempDir tmp;
        tmp.Write("brask.dat", oldBytes);
        FaultHook hook([&](FileStep step, const std::string&) {
            // Returning 0 lets this first write succeed while its steps are recorded. Their
            // positions then serve as the failure points for the loops below.
            calls.push_back(step);
            return 0;
        });
        std::string error;
        ASSERT_TRUE(Engine::WriteFileAtomically(tmp / "brask.dat", newBytes, &error)) << error;
    }
    // Guards against an empty success: with few or no recorded steps, the loops below would check
    // almost nothing.
    ASSERT_GE(calls.size(), 9u);
    for (bool crash : {false, true})
        for (std::size_t failing = 0; failing < calls.size(); ++failing)
            for (int err : {EIO, ENOSPC}) {
                SCOPED_TRACE(testing::Message()
                             << "call " << failing << " (step " << static_cast<int>(calls[failing])
                             << ") " << (crash ? "crash" : std::strerror(err)));
                TempDir tmp;
                tmp.Write("brask.dat", oldBytes);
                std::size_t n = 0;
                bool wrote = false;
                {
                    FaultHook hook([&](FileStep, const std::string&) {
                        // Only one call is hit. With failing = 2, calls 0 and 1 pass, the third
                        // fails, and later ones pass again, so the cleanup after a failure can do
                        // its work.
                        if (n++ != failing) return 0;
                        if (crash) throw Crash{};
                        return err;
                    });
                    std::string error;
                    try {
                        wrote = Engine::WriteFileAtomically(tmp / "brask.dat", newBytes, &error);
                        if (!wrote) {
                            EXPECT_NE(error.find(tmp / "brask.dat"), std::string::npos);
                        }
                    } catch (const Crash&) {
                    }
                }
                const std::string now = tmp.Read("brask.dat");
                // Both are accepted because a step can fail before or after the rename. A mixture
                // or a cut-off file is not.
                EXPECT_TRUE(now == oldBytes || now == newBytes) << now;
                if (wrote) {
                    // Success is stricter: when the write reports true, the new bytes must be in
                    // place.
                    EXPECT_EQ(now, newBytes);
                }
                // A write that died may leave its temporary file, which RemoveStaleTemporaries can
                // clear later. One that merely failed has to remove it itself.
                if (!crash) {
                    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"brask.dat"});
                }
            }
}

}  // namespace
