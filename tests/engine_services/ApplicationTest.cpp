/*
 * Drives Application's address opening, process start, quit flag, platform and screen state, and
 * reads the outcome from return values and an in-memory Log. OpenURL checks an address first, then
 * either logs it (headless) or hands an argument vector to the launcher. Most opener tests replace
 * that launcher with one that records the vector; one keeps the default and puts a recording
 * script first on PATH. The Log is declared before the Application that is built on it, so it is
 * destroyed after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"

namespace {

using Engine::Application;
using Engine::Log;

// The lambda captures this, so a Captured must stay where it is for as long as the launcher it
// handed out can still be called.
struct Captured {
    std::vector<std::vector<std::string>> calls;
    Application::Launcher Launcher() {
        return [this](const std::vector<std::string>& argv, std::string*) {
            calls.push_back(argv);
            return true;
        };
    }
};

TEST(Application, OpenURLHandsTheWholeAddressToTheOpenerAsOneArgument) {
    Log log;
    Application app(log);
    Captured captured;
    app.SetLauncher(captured.Launcher());
    // Spaces, semicolons, backquotes, quotes and $(...) would all be acted on by a shell. The
    // upper-case HTTP shows that the scheme is matched without regard to case.
    const std::vector<std::string> urls{
        "https://play.example.com/store/apps/details?id=com.example.game",
        "HTTP://vk.example.com/share.php?url=x&title=Wolf Life; rm -rf / &description=$(reboot)",
        "http://a.example/`id`|cat>/tmp/x 'quoted' \"double\"",
    };
    for (const auto& url : urls)
        EXPECT_TRUE(app.OpenURL(url)) << url;
    // Fatal on purpose: the loop below indexes calls by position in urls.
    ASSERT_EQ(captured.calls.size(), urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
        EXPECT_EQ(captured.calls[i], (std::vector<std::string>{"xdg-open", urls[i]}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST(Application, HeadlessRunsLogTheAddressInsteadOfStartingTheOpener) {
    Log log;
    Application app(log);
    Captured captured;
    app.SetLauncher(captured.Launcher());
    app.SetHeadless(true);
    EXPECT_TRUE(app.OpenURL("https://vk.example.com/share.php?url=a%26b"));
    EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));  // still refused
    EXPECT_TRUE(captured.calls.empty());
    // One entry per call, in call order: the address that was accepted, then the warning for the
    // refused one. The refusal shows that headless mode does not skip the address check.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].text, "Opening address: https://vk.example.com/share.php?url=a%26b");
    EXPECT_EQ(log.Entries()[1].level, Engine::LogLevel::Warning);
}

TEST(Application, OpenURLRefusesAnythingButHttpAddresses) {
    Log log;
    Application app(log);
    Captured captured;
    app.SetLauncher(captured.Launcher());
    for (const char* url :
         {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "--help",
          "-https://example.com", "; rm -rf /", "https://", "http:///path", "httpx://example.com",
          "https://example.com/\nforged log line", " https://example.com"}) {
        log.ClearEntries();
        EXPECT_FALSE(app.OpenURL(url)) << url;
        ASSERT_EQ(log.Entries().size(), 1u) << url;
        EXPECT_EQ(log.Entries()[0].text.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(captured.calls.empty());
}

TEST(Application, FailingOpenerIsLogged) {
    Log log;
    Application app(log);
    app.SetLauncher([](const std::vector<std::string>&, std::string* error) {
        *error = "no opener";
        return false;
    });
    EXPECT_FALSE(app.OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains("no opener"));
}

// The real launcher, with a stand-in "xdg-open" first on PATH that records its arguments.
TEST(Application, DefaultLauncherStartsTheOpenerWithoutAShell) {
    TempDir tmp;
    tmp.Write("xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args.tmp\"\n"
              "mv \"$0.args.tmp\" \"$0.args\"\n");
    ::chmod((tmp / "xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (tmp.path() + ":" + savedPath).c_str(), 1);

    Log log;
    Application app(log);
    const std::string url = "https://example.com/?q=a b;touch " + tmp.path() + "/pwned&x=$(id)";
    const bool opened = app.OpenURL(url);
    ::setenv("PATH", savedPath.c_str(), 1);
    // Checked only after PATH is restored, because a fatal failure returns at once and would leave
    // the changed PATH to later tests.
    ASSERT_TRUE(opened) << (log.Entries().empty() ? "" : log.Entries()[0].text);

    // The opener runs on after OpenURL returns, so wait up to 500 * 10 ms = 5 s. The script writes
    // under another name and renames it, so once the file exists it is complete.
    for (int i = 0; i < 500 && !std::filesystem::exists(tmp / "xdg-open.args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(tmp.Read("xdg-open.args"), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(tmp / "pwned"));
}

TEST(Application, SpawnReportsAMissingProgram) {
    std::string error;
    EXPECT_FALSE(Application::Spawn({"quillomb-no-such-program-anywhere"}, &error));
    EXPECT_NE(error.find("quillomb-no-such-program-anywhere"), std::string::npos) << error;
}

TEST(Application, QuitSetsTheFlagAndRaisesOnce) {
    Log log;
    Application app(log);
    int raised = 0;
    // The flag has to be set before the handlers run, and the second Quit must not call them
    // again.
    app.QuitRequested.Add([&] {
        EXPECT_TRUE(app.isQuitRequested());
        ++raised;
    });
    EXPECT_FALSE(app.isQuitRequested());
    app.Quit();
    app.Quit();
    EXPECT_TRUE(app.isQuitRequested());
    EXPECT_EQ(raised, 1);
}

TEST(Application, PlatformFlagsAndOrientation) {
    Log log;
    Application app(log);
    EXPECT_EQ(app.platform(), Engine::RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(app.isMobilePlatform());
#ifdef NDEBUG
    EXPECT_FALSE(app.isDevelopmentBuild());
#else
    EXPECT_TRUE(app.isDevelopmentBuild());
#endif
    app.SetPlatform(Engine::RuntimePlatform::Android);
    EXPECT_TRUE(app.isMobilePlatform());
    app.SetPlatform(Engine::RuntimePlatform::WebGL);
    EXPECT_FALSE(app.isMobilePlatform());
    app.SetMobilePlatform(true);
    EXPECT_TRUE(app.isMobilePlatform()) << "a phone's browser";
    EXPECT_EQ(app.platform(), Engine::RuntimePlatform::WebGL);

    struct Case {
        int w, h;
        Engine::ScreenOrientation expected;
    };
    // A square screen counts as portrait: landscape needs a width strictly greater than the
    // height.
    for (const Case& c : {Case{1920, 1080, Engine::ScreenOrientation::Landscape},
                          Case{1080, 1920, Engine::ScreenOrientation::Portrait},
                          Case{800, 800, Engine::ScreenOrientation::Portrait}}) {
        app.SetScreenSize(c.w, c.h);
        EXPECT_EQ(app.screenWidth(), c.w);
        EXPECT_EQ(app.screenHeight(), c.h);
        EXPECT_EQ(app.orientation(), c.expected) << c.w << "x" << c.h;
    }
    // Sizes below 1 are raised to 1, so 0 and -5 both read back as 1 and a width to height ratio
    // never divides by zero.
    app.SetScreenSize(0, -5);
    EXPECT_EQ(app.screenWidth(), 1);
    EXPECT_EQ(app.screenHeight(), 1);
}

}  // namespace
