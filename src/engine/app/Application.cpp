/*
 * Holds facts about the running application and hands web addresses to the system opener. OpenURL
 * passes each address through Refusal first, then only logs it in a headless run, or else gives a
 * two-element argument list to the launcher set by SetLauncher, falling back to Spawn when none is
 * set. The log lines of OpenURL show the address through Printable. Focus and quit requests are
 * kept as flags here and announced through events.
 */
#include "engine/app/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace Engine {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsControl(char c) {
    // char may be signed, so without the cast a UTF-8 byte such as 0xC3 would be negative and
    // count as below 0x20.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// Why `url` may not be opened, or empty when it may.
std::string Refusal(std::string_view url) {
    std::size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return "only http and https addresses are opened";
    if (std::any_of(url.begin(), url.end(), IsControl)) return "it holds control characters";
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return "it has no host";
    return {};
}

// The address as it may appear in a log line: control characters would forge lines.
std::string Printable(std::string_view url) {
    std::string out(url.substr(0, 200));
    std::replace_if(out.begin(), out.end(), IsControl, '?');
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

Application::Application(Log& log) : log_(log) {}

void Application::SetPlatform(RuntimePlatform platform) {
    platform_ = platform;
    mobile_ = platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhone;
}

void Application::SetFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    FocusChanged.Raise(focused);
}

void Application::SetScreenSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

ScreenOrientation Application::orientation() const {
    return width_ > height_ ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
}

bool Application::OpenURL(std::string_view url) {
    std::string refusal = Refusal(url);
    if (!refusal.empty()) {
        log_.Warning("Not opening \"" + Printable(url) + "\": " + refusal);
        return false;
    }
    if (headless_) {
        log_.Info("Opening address: " + Printable(url));
        return true;
    }
    std::vector<std::string> argv{std::string(kOpener), std::string(url)};
    std::string error;
    // True means only that the opener was started. With Spawn, its later exit status is not looked
    // at.
    bool started = launcher_ ? launcher_(argv, &error) : Spawn(argv, &error);
    if (!started) log_.Error("Cannot open \"" + Printable(url) + "\": " + error);
    return started;
}

void Application::SetLauncher(Launcher launcher) {
    launcher_ = std::move(launcher);
}

bool Application::Spawn(const std::vector<std::string>& argv, std::string* error) {
    if (argv.empty()) {
        if (error) *error = "no program given";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A page starts no programs: the opener's address goes to a new browser tab instead, which
    // gets no handle back to this page.
    if (argv.size() != 2 || argv[0] != kOpener) {
        if (error) *error = argv[0] + ": programs cannot be started in a browser";
        return false;
    }
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, argv[1].c_str());
    return true;
#endif
    // The pointers refer to the strings of `argv`, which stay alive until the spawn call has
    // returned.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The list carries no length, so a null pointer must mark its end.
    args.push_back(nullptr);

    // The child must not read the game's input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is made from `rc` and not from
    // errno.
    if (rc != 0) {
        if (error) *error = argv[0] + ": " + std::strerror(rc);
        return false;
    }
    // Reap the child whenever it ends, so that no zombie stays behind; nobody waits for it.
    std::thread([pid] {
        int status = 0;
        // A signal may interrupt the wait, which is then repeated; any other failure ends the loop
        // and the thread. `pid` is captured by value because the thread outlives this call.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Application::Quit() {
    if (quitRequested_) return;
    // Set before the event is raised, so that a handler calling Quit again returns at once instead
    // of raising it recursively.
    quitRequested_ = true;
    QuitRequested.Raise();
}

}  // namespace Engine
