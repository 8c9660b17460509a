// The built application measured from outside, as a user meets it: started as a new user starts
// it (a home folder of its own) with the simulated Duon, on the display of the run (make
// benchmarks gives it a private one when there is none).

#include "app/SettingsFile.h"

#include "NotificationReader.h"
#include "SecurePhone.h"

#include "crypto/Hex.h"
#include "crypto/KeyPair.h"
#include "testsupport/BenchmarkFailure.h"
#include "testsupport/Process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What `make run` passes: the simulated Duon, and none of the first-run pages, whose services do
// not answer here.
const std::vector<std::string> runArguments { "--auto-connect=Duon", "--bypass-first-run-experience",
    "--bypass-analytics", "--bypass-loading-page", "--skip-first-update-check" };

// A simulated device connects about a second after start and is shown at once.
constexpr auto deviceShownAfterWindow = 2500ms;
// Metering starts a second after the device shows.
constexpr auto meteringStarted = 1500ms;
// A simulated device's random meters are active one second in three: a span of whole three-second
// cycles always holds the same share of activity, where five seconds held one active second or two
// by chance, and the figures of one run differed by half a per cent of a core. On a machine busy
// with builds, two cycles' shares still moved by half a point from one repetition to the next;
// four cycles averaged the scheduler's noise over twice the time. The metering and the stopped
// application are measured over one span at once: eight cycles, the time that two spans of four
// took one after the other.
constexpr auto meteringSpan = 24s;
constexpr auto windowTimeout = 30s;

// Without a device: the disconnected page, nothing to meter and nothing animating.
const std::vector<std::string> idleArguments { "--bypass-first-run-experience", "--bypass-analytics",
    "--bypass-loading-page", "--skip-first-update-check" };
constexpr auto idleSettled = 2s;
constexpr auto idleSpan = 10s;
// The idle page may cost what a bare window costs, with room for the scheduler's noise.
constexpr double idleBudgetFactor = 1.5;
constexpr double idleBudgetSlackShareOfOneCore = 0.005;

constexpr double firstPaintBudgetSeconds = 1.0;
constexpr double firstPaintCpuBudgetFactor = 3.0;
constexpr double residentBudgetMegabytes = 80.0;
// The Vesk 4th Gen's four pages of a larger interface are all built when the device shows; about
// 63 MB with them (the pages not shown hold no images and their drop-downs no menu rows).
constexpr double veskResidentBudgetMegabytes = 75.0;
constexpr double meteringBudgetShareOfOneCore = 0.02;

// A program started with a home, settings and runtime folder of its own, its output discarded;
// an interrupt ends it (the framework quits normally on one), a kill if it does not end in time.
class Launch
{
public:
    Launch(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& extraEnvironment = {})
    {
        const auto runtime = home / "runtime";
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

        std::vector<std::string> environment;
        for (auto** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string text(*variable);
            if (! text.starts_with("HOME=") && ! text.starts_with("XDG_RUNTIME_DIR=")
                && ! text.starts_with("XDG_CONFIG_HOME="))
                environment.push_back(text);
        }
        environment.push_back("HOME=" + home.path().string());
        environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
        environment.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());

        std::vector<std::string> argumentTexts { program };
        argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
        const auto argv = pointersTo(argumentTexts);
        const auto envp = pointersTo(environment);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        started = Clock::now();
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Launch() { stop(); }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    bool running() const { return pid > 0; }
    pid_t id() const { return pid; }
    Clock::time_point startedAt() const { return started; }
    const std::filesystem::path& homeFolder() const { return home.path(); }

    // Every thread's time on a processor so far, those that have ended included. The process's own
    // clock counts nanoseconds; the kernel's statistics file counts whole 10 ms steps, too coarse
    // for a start that takes a few of them (a bare window's 10 to 19 ms all read 10).
    double cpuSeconds() const
    {
        clockid_t clock {};
        timespec spent {};
        if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &spent) == 0)
            return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The program's name, in parentheses, may hold blanks: the fields are counted after it.
        const auto nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos)
            return 0.0;
        std::istringstream fields(text.substr(nameEnd + 1));
        std::vector<std::string> values((std::istream_iterator<std::string>(fields)), {});
        // utime and stime, the 14th and 15th fields; the state, the 3rd, is the first here.
        if (values.size() < 13)
            return 0.0;
        const auto ticks = std::stod(values[11]) + std::stod(values[12]);
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

    double residentMegabytes() const
    {
        std::ifstream file("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(file, line);)
            if (line.starts_with("VmRSS:"))
                return std::stod(line.substr(6)) / 1024.0;
        return 0.0;
    }

    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGINT);
        const auto deadline = Clock::now() + 15s;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0)
        {
            if (Clock::now() > deadline)
            {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        pid = -1;
    }

private:
    static std::vector<char*> pointersTo(std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        for (auto& text : texts)
            pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    testsupport::TemporaryDirectory home;
    pid_t pid = -1;
    Clock::time_point started;
};

// The display, asked which window a process shows and whether anything is painted in it yet.
class Screen
{
public:
    Screen()
        : display(XOpenDisplay(nullptr))
    {
        if (display != nullptr)
            pidAtom = XInternAtom(display, "_NET_WM_PID", False);
        // A window may go between two requests about it: such errors mean "not yet" here.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    explicit operator bool() const { return display != nullptr; }

    std::pair<int, int> size() const
    {
        return { DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)) };
    }

    std::optional<Window> findViewableWindowOf(pid_t pid) const
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
            return std::nullopt;
        std::optional<Window> found;
        for (unsigned int index = 0; index < count && ! found; ++index)
            if (windowPid(children[index]) == pid && isViewable(children[index]))
                found = children[index];
        if (children != nullptr)
            XFree(children);
        return found;
    }

    // Painted once more than two colours show: an unpainted window shows one (its background) or
    // two (the pattern of a bare X server's root behind it).
    bool isPainted(Window window) const
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0)
            return false;
        auto* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
            AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        std::set<unsigned long> colours;
        for (int y = 0; y < attributes.height && colours.size() < 3; y += 3)
            for (int x = 0; x < attributes.width && colours.size() < 3; x += 3)
                colours.insert(XGetPixel(image, x, y));
        XDestroyImage(image);
        return colours.size() >= 3;
    }

private:
    std::optional<long> windowPid(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::optional<long> pid;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                &data)
                == Success
            && data != nullptr && items == 1 && format == 32)
            pid = *reinterpret_cast<long*>(data);
        if (data != nullptr)
            XFree(data);
        return pid;
    }

    bool isViewable(Window window) const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    Display* display;
    Atom pidAtom = 0;
};

// Whether the repetition is to measure: none after one of the instance failed, none without a
// display.
bool mayMeasure(const Screen& screen, benchmark::State& state, const std::string& instance)
{
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return false;
    if (! screen)
        testsupport::failBeforeTheLoop(state, instance, "no display");
    return static_cast<bool>(screen);
}

struct FirstPaint
{
    Window window = 0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
};

std::optional<FirstPaint> waitForFirstPaint(const Screen& screen, const Launch& launch)
{
    const auto deadline = launch.startedAt() + windowTimeout;
    while (launch.running() && Clock::now() < deadline)
    {
        if (const auto window = screen.findViewableWindowOf(launch.id()); window && screen.isPainted(*window))
        {
            const std::chrono::duration<double> elapsed = Clock::now() - launch.startedAt();
            return FirstPaint { *window, elapsed.count(), launch.cpuSeconds() };
        }
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct StartRuns
{
    std::vector<double> seconds;
    std::vector<double> cpu;
    std::vector<double> bareSeconds;
    std::vector<double> bareCpu;
};

// Runs the bare window program and the application one after the other; false when a window was
// not painted in time.
bool addStartRun(const Screen& screen, StartRuns& runs)
{
    const Launch bare(KC_BARE_WINDOW_PATH, {});
    const auto barePaint = waitForFirstPaint(screen, bare);
    const Launch application(KC_APPLICATION_PATH, runArguments);
    const auto paint = waitForFirstPaint(screen, application);
    if (! barePaint || ! paint)
        return false;
    runs.seconds.push_back(paint->seconds);
    runs.cpu.push_back(paint->cpuSeconds);
    runs.bareSeconds.push_back(barePaint->seconds);
    runs.bareCpu.push_back(barePaint->cpuSeconds);
    return true;
}

// From start to the first painted window, the application and a bare JUCE window program built
// alike, three runs each, judged on the medians: one run may wait for a processor on a shared
// machine. The processor time says what the application itself adds.
void startToFirstPaintedWindow(benchmark::State& state)
{
    const std::string instance = "startToFirstPaintedWindow";
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    StartRuns runs;
    bool painted = true;
    for (auto _ : state)
    {
        for (int run = 0; run < 3 && painted; ++run)
            painted = addStartRun(screen, runs);
        if (! painted)
        {
            testsupport::failBenchmark(state, instance, "a window was not painted within 30 s");
            break;
        }
        state.SetIterationTime(median(runs.seconds));
    }
    if (! painted)
        return;
    const auto cpu = median(runs.cpu);
    const auto bareCpu = median(runs.bareCpu);
    state.counters["applicationCpuMs"] = cpu * 1000.0;
    state.counters["bareWindowMs"] = median(runs.bareSeconds) * 1000.0;
    state.counters["bareWindowCpuMs"] = bareCpu * 1000.0;
    state.counters["cpuFactor"] = cpu / std::max(bareCpu, 0.001);
    // The figures are in the message: a benchmark with an error shows no counters.
    const auto figures = fmt::format(" (first paint {:.0f} ms, processor {:.0f} ms; bare window {:.0f} ms, processor "
                                     "{:.0f} ms)",
        median(runs.seconds) * 1000.0, cpu * 1000.0, median(runs.bareSeconds) * 1000.0, bareCpu * 1000.0);
    if (median(runs.seconds) > firstPaintBudgetSeconds)
        testsupport::failBenchmark(
            state, instance, "the application took more than 1.0 s to its first painted window" + figures);
    else if (cpu > firstPaintCpuBudgetFactor * bareCpu)
        testsupport::failBenchmark(state, instance,
            "the application's start took more than 3 times the processor time of a bare window" + figures);
}
BENCHMARK(startToFirstPaintedWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Resident memory five seconds after the device shows, its meters running.
void measureResidentMemory(benchmark::State& state, const std::string& instance,
    const std::vector<std::string>& arguments, double budgetMegabytes)
{
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    std::optional<double> megabytes;
    for (auto _ : state)
    {
        const Launch application(KC_APPLICATION_PATH, arguments);
        if (! waitForFirstPaint(screen, application))
        {
            testsupport::failBenchmark(state, instance, "the window was not painted within 30 s");
            break;
        }
        std::this_thread::sleep_for(deviceShownAfterWindow + 5s);
        megabytes = application.residentMegabytes();
    }
    if (! megabytes)
        return;
    state.counters["residentMB"] = *megabytes;
    if (*megabytes > budgetMegabytes)
        testsupport::failBenchmark(state, instance,
            fmt::format("the application holds {:.1f} MB, more than {:.0f} MB", *megabytes, budgetMegabytes));
}

void residentMemoryWithTheDuonShown(benchmark::State& state)
{
    measureResidentMemory(state, "residentMemoryWithTheDuonShown", runArguments, residentBudgetMegabytes);
}
BENCHMARK(residentMemoryWithTheDuonShown)->Iterations(1)->Unit(benchmark::kSecond);

void residentMemoryWithTheVeskShown(benchmark::State& state)
{
    auto arguments = runArguments;
    arguments.front() = "--auto-connect=Vesk";
    arguments.push_back("--enable-virtual-devices");
    measureResidentMemory(state, "residentMemoryWithTheVeskShown", arguments, veskResidentBudgetMegabytes);
}
BENCHMARK(residentMemoryWithTheVeskShown)->Iterations(1)->Unit(benchmark::kSecond);

double shareOfOneCore(const Launch& launch, std::chrono::seconds span)
{
    const auto cpuBefore = launch.cpuSeconds();
    const auto before = Clock::now();
    std::this_thread::sleep_for(span);
    const std::chrono::duration<double> wall = Clock::now() - before;
    return (launch.cpuSeconds() - cpuBefore) / wall.count();
}

bool pressKeys(Window window, const std::string& keys)
{
    return testsupport::runProcess(
               { "xdotool", "windowfocus", "--sync", std::to_string(window), "key", "--clearmodifiers", keys })
               .exitCode
        == 0;
}

// The model as the application dumps it (the developer key of the model dump). The framework
// writes the file beside its place and renames it there, so a file that is there is whole.
std::string dumpModel(const Launch& launch, Window window)
{
    const auto file = launch.homeFolder() / "Desktop" / "model.xml";
    std::filesystem::remove(file);
    if (! pressKeys(window, "ctrl+shift+m"))
        return {};
    for (const auto deadline = Clock::now() + 5s; Clock::now() < deadline; std::this_thread::sleep_for(20ms))
        if (std::filesystem::exists(file))
            break;
    std::ifstream input(file);
    return { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
}

// Dumps the model until the condition holds of it, for at most the time-out; whether it came to
// hold.
template <class Condition>
bool waitForModel(const Launch& launch, Window window, Condition holds, std::chrono::milliseconds timeout)
{
    for (const auto deadline = Clock::now() + timeout;; std::this_thread::sleep_for(50ms))
    {
        if (holds(dumpModel(launch, window)))
            return true;
        if (Clock::now() > deadline)
            return false;
    }
}

// Raised first: a click goes to the window under the pointer, which may be another application's
// started beside this one.
bool clickAt(Window window, int x, int y)
{
    return testsupport::runProcess({ "xdotool", "windowraise", std::to_string(window), "mousemove", "--window",
                                       std::to_string(window), std::to_string(x), std::to_string(y), "click", "1" })
               .exitCode
        == 0;
}

// Raised over the other windows, with the keyboard, as the window a user works in.
bool bringForward(Window window)
{
    return testsupport::runProcess(
               { "xdotool", "windowraise", std::to_string(window), "windowfocus", "--sync", std::to_string(window) })
               .exitCode
        == 0;
}

// The page the model shows as active; empty when it shows none.
std::string activePageName(const std::string& model)
{
    const std::string marker = "<ActivePage pageName=\"";
    const auto start = model.find(marker);
    if (start == std::string::npos)
        return {};
    const auto name = start + marker.size();
    const auto end = model.find('"', name);
    return end == std::string::npos ? std::string() : model.substr(name, end - name);
}

// Chooses a page as a user does, in the navigation bar at the window's left edge: its items stand
// one under another every 65 points from (43, 130) at the default size, in the order the device's
// pages have; each is clicked in turn until the model shows the page. A click on the item of the
// page already shown changes nothing, so the wait for a change after a click is bounded.
bool showPage(const Launch& launch, Window window, const std::string& pageName)
{
    constexpr int navigationX = 43;
    constexpr int firstItemY = 130;
    constexpr int itemSpacing = 65;
    constexpr int mostItems = 6;
    auto shown = activePageName(dumpModel(launch, window));
    for (int item = 0; item < mostItems && shown != pageName; ++item)
    {
        if (! clickAt(window, navigationX, firstItemY + itemSpacing * item))
            return false;
        const auto before = shown;
        waitForModel(
            launch, window, [&](const std::string& model) { return (shown = activePageName(model)) != before; }, 500ms);
    }
    return shown == pageName;
}

// A simulated device as the metering benchmarks show it: its name for --auto-connect, a text of its
// name in the model dump, the page whose meters are measured, and whether any of them moves there.
struct MeteredDevice
{
    std::string autoConnectName;
    std::string nameInModel;
    std::string pageName;
    bool metersMove = true;
};

// The window's image as the X server shows it, as a person sees it: the server's reports of damage
// to the window, grouped into the frames that reach it by the server's own time of each report
// (rectangles less than 3 ms apart), and after each frame the damaged part of the window read back
// through the server's shared memory, so that a frame that changes nothing visible is not counted
// as a change. A person's eye costs the program and the server nothing, and the watch is held to
// costing them little: grouped by when the reports reached this process, the frames that came while
// it read the last one back ran together, and reading the whole window back after every frame (at
// 3840 x 2160, 33 MB, and a new segment of shared memory at every step of a resize) took the
// processors of the run from the program it watched, which then showed a frame or two a second
// fewer. A connection of its own.
class ServerImage
{
public:
    struct Rates
    {
        double framesPerSecond = 0.0;
        double changesPerSecond = 0.0;
        // Between two changes, pauses left out: the median and the 90th percentile.
        double medianGapMs = 0.0;
        double longGapMs = 0.0;
        // The spans in which nothing changed for longer than a pause.
        double pausedSeconds = 0.0;
    };

    // Whether each frame's pixels are read back to tell the frames that change what shows; without
    // it every frame counts as a change, as each of a resize does (the window has a new size).
    enum class Readback
    {
        changedPixels,
        none,
    };

    explicit ServerImage(Window watched)
        : display(XOpenDisplay(nullptr))
        , window(watched)
    {
        int error = 0;
        if (display == nullptr || ! XDamageQueryExtension(display, &damageEvent, &error)
            || ! XShmQueryExtension(display))
            return;
        // A window that changes size between two requests about it: such errors mean "not this frame".
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(display, window, StructureNotifyMask);
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        if (attachSegment())
            readWhole();
    }
    ~ServerImage()
    {
        if (display == nullptr)
            return;
        detachSegment();
        if (damage != 0)
            XDamageDestroy(display, damage);
        XCloseDisplay(display);
    }
    ServerImage(const ServerImage&) = delete;
    ServerImage& operator=(const ServerImage&) = delete;

    explicit operator bool() const { return damage != 0 && segmentBytes != 0 && ! pixels.empty(); }

    // Watches for the span. A gap longer than `pause` between two changes is left out of the rates:
    // the simulated meters rest now and then, and a person sees a still image then. A change of the
    // window's size counts as a change.
    Rates watch(std::chrono::milliseconds span, std::chrono::milliseconds pause = 250ms,
        Readback readback = Readback::changedPixels)
    {
        std::vector<Clock::time_point> changes;
        int frames = 0;
        std::vector<XRectangle> frame;
        bool resized = false;
        Time lastDamageTime = 0;
        Clock::time_point lastDamage;
        const auto endFrame = [&]
        {
            ++frames;
            XDamageSubtract(display, damage, None, None);
            if (readback == Readback::none || (resized ? readWhole() : readChanged(frame)))
                changes.push_back(Clock::now());
            resized = false;
            frame.clear();
        };
        XSync(display, False);
        const auto started = Clock::now();
        const auto deadline = started + span;
        for (;;)
        {
            const auto now = Clock::now();
            if (now >= deadline && frame.empty())
                break;
            if (XPending(display) == 0)
            {
                pollfd connection { ConnectionNumber(display), POLLIN, 0 };
                const auto wait = frame.empty()
                    ? std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1
                    : 1;
                poll(&connection, 1, int(wait));
            }
            while (XPending(display) > 0)
            {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == damageEvent + XDamageNotify)
                {
                    const auto& notify = reinterpret_cast<XDamageNotifyEvent&>(event);
                    // Reports that waited while this process read the last frame back still carry
                    // the server's time: a later frame among them starts a frame of its own.
                    if (! frame.empty() && notify.timestamp - lastDamageTime >= frameGapMs)
                        endFrame();
                    frame.push_back(notify.area);
                    lastDamageTime = notify.timestamp;
                    lastDamage = Clock::now();
                }
                else if (event.type == ConfigureNotify
                    && (event.xconfigure.width != width || event.xconfigure.height != height))
                    resized = true;
            }
            if (! frame.empty() && Clock::now() - lastDamage >= std::chrono::milliseconds(frameGapMs))
                endFrame();
        }
        const auto seconds = std::chrono::duration<double>(Clock::now() - started).count();
        Rates rates;
        std::vector<double> gaps;
        for (std::size_t index = 1; index < changes.size(); ++index)
        {
            const std::chrono::duration<double> gap = changes[index] - changes[index - 1];
            if (gap < pause)
                gaps.push_back(gap.count() * 1000.0);
            else
                rates.pausedSeconds += gap.count();
        }
        const auto moving = std::max(seconds - rates.pausedSeconds, 0.001);
        rates.framesPerSecond = double(frames) / seconds;
        rates.changesPerSecond = double(gaps.size()) / moving;
        std::sort(gaps.begin(), gaps.end());
        if (! gaps.empty())
        {
            rates.medianGapMs = gaps[gaps.size() / 2];
            rates.longGapMs = gaps[gaps.size() * 9 / 10];
        }
        return rates;
    }

private:
    static constexpr Time frameGapMs = 3;

    // One segment as large as the screen, made once: any part of the window up to the screen's
    // size is read through it.
    bool attachSegment()
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, window, &attributes) == 0)
            return false;
        visual = attributes.visual;
        depth = unsigned(attributes.depth);
        const auto* screen = attributes.screen;
        auto* probe = XShmCreateImage(
            display, visual, depth, ZPixmap, nullptr, &segment, unsigned(screen->width), unsigned(screen->height));
        if (probe == nullptr)
            return false;
        const auto bytes = std::size_t(probe->bytes_per_line) * std::size_t(screen->height);
        const auto wholePixels = probe->bits_per_pixel == 32;
        XDestroyImage(probe);
        if (! wholePixels)
            return false;
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmid < 0)
            return false;
        segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        // Gone once both sides have let go.
        const auto attached = segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &segment);
        XSync(display, False);
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (! attached)
        {
            if (segment.shmaddr != reinterpret_cast<char*>(-1))
                shmdt(segment.shmaddr);
            segment = {};
            return false;
        }
        segmentBytes = bytes;
        return true;
    }

    void detachSegment()
    {
        if (segmentBytes == 0)
            return;
        XShmDetach(display, &segment);
        XSync(display, False);
        shmdt(segment.shmaddr);
        segment = {};
        segmentBytes = 0;
    }

    // The window's pixels in the box, read into the segment, rows packed one after another; false
    // when the server could not give them (the window changed size under the request).
    bool readBox(int left, int top, int boxWidth, int boxHeight)
    {
        if (segmentBytes == 0 || std::size_t(boxWidth) * std::size_t(boxHeight) * 4 > segmentBytes)
            return false;
        auto* image = XShmCreateImage(
            display, visual, depth, ZPixmap, segment.shmaddr, &segment, unsigned(boxWidth), unsigned(boxHeight));
        if (image == nullptr)
            return false;
        const auto read = image->bytes_per_line == boxWidth * 4
            && XShmGetImage(display, window, image, left, top, AllPlanes) != 0;
        image->data = nullptr;
        XDestroyImage(image);
        return read;
    }

    const std::uint32_t* segmentRow(int y, int boxWidth) const
    {
        return reinterpret_cast<const std::uint32_t*>(segment.shmaddr) + std::size_t(y) * std::size_t(boxWidth);
    }

    // Reads the whole window anew, at its size now; true when it could.
    bool readWhole()
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0
            || ! readBox(0, 0, attributes.width, attributes.height))
            return false;
        width = attributes.width;
        height = attributes.height;
        pixels.resize(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(&pixels[std::size_t(y) * std::size_t(width)], segmentRow(y, width), std::size_t(width) * 4);
        return true;
    }

    // Reads the part of the window the rectangles damaged back; true when any pixel of them changed.
    bool readChanged(const std::vector<XRectangle>& rectangles)
    {
        int left = width;
        int top = height;
        int right = 0;
        int bottom = 0;
        for (const auto& rectangle : rectangles)
        {
            left = std::min<int>(left, std::max<int>(0, rectangle.x));
            top = std::min<int>(top, std::max<int>(0, rectangle.y));
            right = std::max<int>(right, std::min<int>(width, rectangle.x + rectangle.width));
            bottom = std::max<int>(bottom, std::min<int>(height, rectangle.y + rectangle.height));
        }
        if (right <= left || bottom <= top || ! readBox(left, top, right - left, bottom - top))
            return false;
        bool changed = false;
        for (const auto& rectangle : rectangles)
        {
            const int from = std::max<int>(left, rectangle.x);
            const int to = std::min<int>(right, rectangle.x + rectangle.width);
            if (to <= from)
                continue;
            const auto bytes = std::size_t(to - from) * 4;
            for (int y = std::max<int>(top, rectangle.y); y < std::min<int>(bottom, rectangle.y + rectangle.height);
                 ++y)
            {
                auto* kept = &pixels[std::size_t(y) * std::size_t(width) + std::size_t(from)];
                const auto* shown = segmentRow(y - top, right - left) + (from - left);
                if (std::memcmp(kept, shown, bytes) != 0)
                {
                    changed = true;
                    std::memcpy(kept, shown, bytes);
                }
            }
        }
        return changed;
    }

    Display* display;
    Window window;
    int damageEvent = 0;
    Damage damage = 0;
    Visual* visual = nullptr;
    unsigned int depth = 0;
    XShmSegmentInfo segment {};
    std::size_t segmentBytes = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// How large a window the measure makes: as large as the screen of the run's private display, or as
// the screen it runs on, whatever its size (a 4K screen has four times the pixels of 1920 x 1080).
enum class WindowSize
{
    upTo1600x1200,
    screen,
};

// The meters' readings come about 30 times a second; a window whose image changes less often while
// they move shows them late, or leaves some out.
constexpr double leastImageChangesPerSecond = 25.0;

// The share of one core that metering at 30 Hz adds in the running application: two applications
// started alike and brought to the device's page, the device then removed from one of them (the
// developer key), which stops its metering and leaves it otherwise idle, and the two measured over
// the same span, so that a load that rises or falls on the machine weighs on both sides of the
// difference alike: measured one after the other, metering first, the Vesk's metering page read
// 0.7 to 1.6 % of a core in the repetitions of two runs on a machine busy with builds, and once
// 2.18 %. The one metering is then brought forward, shown whole and with the keyboard as a user
// has it, and its window's image is watched over the span: the cost is that of the meters a person
// sees move, and a program that showed them less often would cost less. The model dump tells
// whether the device is there. Both shares and the metering window's rates, or the reason there
// are none.
struct MeteringShares
{
    double metering = 0.0;
    double stopped = 0.0;
    ServerImage::Rates shown;
    const char* error = nullptr;
};

// The device shown in the application, on the page of its meters; the reason not, or none.
const char* showMeteredPage(const Launch& application, Window window, const MeteredDevice& device)
{
    if (dumpModel(application, window).find(device.nameInModel) == std::string::npos)
        return "the device is not shown";
    if (! showPage(application, window, device.pageName))
        return "the page could not be chosen in the navigation";
    return nullptr;
}

// The second application starts once the first has painted: the windows open in the same place,
// and one covered by another as it opens may never read as painted from the server.
MeteringShares measureMetering(const Screen& screen, const MeteredDevice& device)
{
    auto arguments = runArguments;
    arguments.front() = "--auto-connect=" + device.autoConnectName;
    arguments.push_back("--enable-virtual-devices");
    const Launch metering(KC_APPLICATION_PATH, arguments, { "ENABLE_MODEL_DUMP=ENABLE" });
    const auto meteringPaint = waitForFirstPaint(screen, metering);
    if (! meteringPaint)
        return { .error = "the window was not painted within 30 s" };
    const Launch stopped(KC_APPLICATION_PATH, arguments, { "ENABLE_MODEL_DUMP=ENABLE" });
    const auto stoppedPaint = waitForFirstPaint(screen, stopped);
    if (! stoppedPaint)
        return { .error = "the window was not painted within 30 s" };
    std::this_thread::sleep_for(deviceShownAfterWindow);
    if (const auto* error = showMeteredPage(metering, meteringPaint->window, device))
        return { .error = error };
    if (const auto* error = showMeteredPage(stopped, stoppedPaint->window, device))
        return { .error = error };
    if (! pressKeys(stoppedPaint->window, "ctrl+shift+minus"))
        return { .error = "xdotool could not press the keys" };
    std::this_thread::sleep_for(1500ms);
    if (dumpModel(stopped, stoppedPaint->window).find(device.nameInModel) != std::string::npos)
        return { .error = "the device was not removed" };
    if (! bringForward(meteringPaint->window))
        return { .error = "xdotool could not bring the window forward" };
    ServerImage image(meteringPaint->window);
    if (! image)
        return { .error = "the server reports no damage or shares no memory" };
    std::this_thread::sleep_for(meteringStarted);
    const auto meteringBefore = metering.cpuSeconds();
    const auto stoppedBefore = stopped.cpuSeconds();
    const auto before = Clock::now();
    const auto shown = image.watch(std::chrono::duration_cast<std::chrono::milliseconds>(meteringSpan));
    const auto meteringAfter = metering.cpuSeconds();
    const auto stoppedAfter = stopped.cpuSeconds();
    const std::chrono::duration<double> wall = Clock::now() - before;
    return { (meteringAfter - meteringBefore) / wall.count(), (stoppedAfter - stoppedBefore) / wall.count(), shown };
}

// A budget of none reports the figures only.
void measureMeteringShare(benchmark::State& state, const std::string& instance, const MeteredDevice& device,
    std::optional<double> budgetShareOfOneCore)
{
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    MeteringShares shares;
    for (auto _ : state)
    {
        shares = measureMetering(screen, device);
        if (shares.error != nullptr)
        {
            testsupport::failBenchmark(state, instance, shares.error);
            break;
        }
    }
    if (shares.error != nullptr)
        return;
    state.counters["meteringPercentOfOneCore"] = shares.metering * 100.0;
    state.counters["stoppedPercentOfOneCore"] = shares.stopped * 100.0;
    state.counters["addedPercentOfOneCore"] = (shares.metering - shares.stopped) * 100.0;
    state.counters["changesPerSecond"] = shares.shown.changesPerSecond;
    if (device.metersMove)
        state.counters["changesPerSecondFloor"] = leastImageChangesPerSecond;
    // Judged on the median of the repetitions (scripts/run-benchmarks.sh), not repetition by
    // repetition: on a machine busy with builds, a repetition now and then measured one or two
    // points of a core more than the others, its running span alone disturbed for seconds on end.
    // The repetitions lie minutes apart, among the other benchmarks.
    if (budgetShareOfOneCore)
        state.counters["addedPercentOfOneCoreBudget"] = *budgetShareOfOneCore * 100.0;
}

// The simulated Duon's inputs page, where the application starts.
void meteringShareOfOneCore(benchmark::State& state)
{
    measureMeteringShare(
        state, "meteringShareOfOneCore", { "Duon", "Duon", "inputsPage" }, meteringBudgetShareOfOneCore);
}
BENCHMARK(meteringShareOfOneCore)->Iterations(1)->Unit(benchmark::kSecond);

// The simulated Vesk 4th Gen's pages of a larger interface, with the outputs panel beside each:
// the metering page shows every input and output meter, the mixer page a strip per channel of
// the mix, the routing page a pair of mini meters per output. Each keeps the same budget. The
// mixes are fed by no input while their faders are down, as they start, so nothing on the mixer
// page moves: its cost is that of meters a person sees still.
void meteringShareOfOneCoreOnTheVeskMeteringPage(benchmark::State& state)
{
    measureMeteringShare(state, "meteringShareOfOneCoreOnTheVeskMeteringPage", { "Vesk", "Vesk", "meteringPage" },
        meteringBudgetShareOfOneCore);
}
BENCHMARK(meteringShareOfOneCoreOnTheVeskMeteringPage)->Iterations(1)->Unit(benchmark::kSecond);

void meteringShareOfOneCoreOnTheVeskMixerPage(benchmark::State& state)
{
    measureMeteringShare(state, "meteringShareOfOneCoreOnTheVeskMixerPage",
        { "Vesk", "Vesk", "mixerPage", false }, meteringBudgetShareOfOneCore);
}
BENCHMARK(meteringShareOfOneCoreOnTheVeskMixerPage)->Iterations(1)->Unit(benchmark::kSecond);

void meteringShareOfOneCoreOnTheVeskRoutingPage(benchmark::State& state)
{
    measureMeteringShare(state, "meteringShareOfOneCoreOnTheVeskRoutingPage", { "Vesk", "Vesk", "routingPage" },
        meteringBudgetShareOfOneCore);
}
BENCHMARK(meteringShareOfOneCoreOnTheVeskRoutingPage)->Iterations(1)->Unit(benchmark::kSecond);

// The screens for which the limits of the rows at the screen's own size are set: the private
// display's 1600 x 1200, a 3840 x 2160 screen, and any of no more pixels. What a frame of the
// whole window costs grows with its pixels, so on a larger screen such a row reports its figures
// and judges none, and says so.
constexpr long mostPixelsJudged = 3840L * 2160L;

bool limitsHoldOn(const Screen& screen)
{
    const auto [width, height] = screen.size();
    return long(width) * long(height) <= mostPixelsJudged;
}

void sayNoLimitsOn(benchmark::State& state, const Screen& screen)
{
    state.SetLabel(fmt::format(
        "figures only: no limit on a screen of {} x {}, larger than 3840 x 2160", screen.size().first,
        screen.size().second));
}

// The window as large as the screen, as a user makes it: moved to the screen's corner and sized, up
// to the size asked for.
bool fillScreen(const Screen& screen, Window window, WindowSize size = WindowSize::upTo1600x1200)
{
    const auto capped = size == WindowSize::upTo1600x1200;
    const auto width = capped ? std::min(screen.size().first, 1600) : screen.size().first;
    const auto height = capped ? std::min(screen.size().second, 1200) : screen.size().second;
    return testsupport::runProcess({ "xdotool", "windowmove", std::to_string(window), "0", "0", "windowsize",
                                       std::to_string(window), std::to_string(width), std::to_string(height) })
               .exitCode
        == 0;
}

// The simulated Vesk on its start page, shown and metering, its window found; or the reason not.
struct ShownVesk
{
    std::unique_ptr<Launch> application;
    Window window = 0;
    const char* error = nullptr;
};

ShownVesk showVesk(const Screen& screen)
{
    auto arguments = runArguments;
    arguments.front() = "--auto-connect=Vesk";
    arguments.push_back("--enable-virtual-devices");
    ShownVesk shown { std::make_unique<Launch>(
        KC_APPLICATION_PATH, arguments, std::vector<std::string> { "ENABLE_MODEL_DUMP=ENABLE" }) };
    const auto paint = waitForFirstPaint(screen, *shown.application);
    if (! paint)
        return { .error = "the window was not painted within 30 s" };
    shown.window = paint->window;
    std::this_thread::sleep_for(deviceShownAfterWindow);
    if (dumpModel(*shown.application, shown.window).find("Vesk") == std::string::npos)
        return { .error = "the device is not shown" };
    std::this_thread::sleep_for(meteringStarted);
    return shown;
}

// How often the window's image changes on the server while the meters move: the simulated Vesk's
// start page, a strip of meters for each of its inputs, at the window's first size and then as large
// as the screen. Every frame the window paints must reach the server in its own turn, so the image
// changes at the meters' rate (their readings come about 30 times a second) at any size, and a
// change that no input follows (a reading, a phone, MIDI) is on the screen within a frame: held back
// until the framework next read the connection, the frames reached the server ten times a second.
// Judged on the median of the repetitions, as the costs are.
constexpr auto meterImageSpan = 9s;

void windowImageChangesAsTheMetersMove(benchmark::State& state)
{
    const std::string instance = "windowImageChangesAsTheMetersMove";
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    ServerImage::Rates first;
    ServerImage::Rates large;
    const char* error = nullptr;
    for (auto _ : state)
    {
        const auto shown = showVesk(screen);
        error = shown.error;
        if (error != nullptr)
            break;
        ServerImage image(shown.window);
        if (! image)
        {
            error = "the server reports no damage or shares no memory";
            break;
        }
        first = image.watch(meterImageSpan);
        if (! fillScreen(screen, shown.window))
        {
            error = "xdotool could not size the window";
            break;
        }
        std::this_thread::sleep_for(1500ms);
        large = image.watch(meterImageSpan);
    }
    if (error != nullptr)
        return testsupport::failBenchmark(state, instance, error);
    state.counters["changesPerSecond"] = first.changesPerSecond;
    state.counters["framesPerSecond"] = first.framesPerSecond;
    state.counters["medianGapMs"] = first.medianGapMs;
    state.counters["longGapMs"] = first.longGapMs;
    state.counters["largeWindowChangesPerSecond"] = large.changesPerSecond;
    state.counters["largeWindowFramesPerSecond"] = large.framesPerSecond;
    state.counters["largeWindowLongGapMs"] = large.longGapMs;
    state.counters["changesPerSecondFloor"] = leastImageChangesPerSecond;
    state.counters["largeWindowChangesPerSecondFloor"] = leastImageChangesPerSecond;
}
BENCHMARK(windowImageChangesAsTheMetersMove)->Iterations(1)->Unit(benchmark::kSecond);

// What a repaint of the whole window costs: the simulated Vesk's window as large as the screen,
// its pages switched by clicks in the navigation bar, the inputs page and the mixer page in turn, a
// click and a 60 ms pause after it, while its meters move; the application's share of one core over
// the span, with how often the window's image changed on the server. Each switch repaints all of
// the window but the navigation bar and the outputs panel. Sent inside the X request instead of
// through the server's shared memory, where Xlib converts each pixel by a call of its own, the span
// took a median 58 % of a core (52.8 to 64.5 in six repetitions on a busy machine, against 38.7
// to 57.8 through shared memory) and the window showed a fifth fewer frames.
constexpr auto pageSwitchPause = 60ms;
constexpr auto pageSwitchSpan = 6s;
constexpr double pageSwitchBudgetShareOfOneCore = 0.5;

struct PageSwitches
{
    double share = 0.0;
    ServerImage::Rates rates;
    double switchesPerSecond = 0.0;
    const char* error = nullptr;
};

PageSwitches measurePageSwitches(const Screen& screen, WindowSize size)
{
    const auto shown = showVesk(screen);
    if (shown.error != nullptr)
        return { .error = shown.error };
    if (! fillScreen(screen, shown.window, size))
        return { .error = "xdotool could not size the window" };
    std::this_thread::sleep_for(1500ms);
    ServerImage image(shown.window);
    if (! image)
        return { .error = "the server reports no damage or shares no memory" };
    // The navigation's first two items, the inputs page and the mixer page, clicked in turn from a
    // little before the span to its end, an xdotool for each pair.
    constexpr int navigationX = 43;
    constexpr int inputsY = 130;
    constexpr int mixerY = 195;
    const auto pause = fmt::format("{:.3f}", std::chrono::duration<double>(pageSwitchPause).count());
    std::vector<std::string> pair { "xdotool" };
    for (const auto y : { inputsY, mixerY })
        pair.insert(pair.end(),
            { "mousemove", "--window", std::to_string(shown.window), std::to_string(navigationX), std::to_string(y),
                "click", "1", "sleep", pause });
    std::atomic<bool> spanEnded = false;
    bool clicked = true;
    int switches = 0;
    Clock::time_point clicksEnded;
    const auto clicksStarted = Clock::now();
    std::thread clicker(
        [&]
        {
            while (clicked && ! spanEnded)
            {
                clicked = testsupport::runProcess(pair).exitCode == 0;
                switches += 2;
            }
            clicksEnded = Clock::now();
        });
    std::this_thread::sleep_for(500ms);
    const auto cpuBefore = shown.application->cpuSeconds();
    const auto before = Clock::now();
    PageSwitches measured;
    // Nothing in the span is a pause: the meters' rests do not stop the switches.
    measured.rates = image.watch(std::chrono::duration_cast<std::chrono::milliseconds>(pageSwitchSpan), 10s);
    measured.share
        = (shown.application->cpuSeconds() - cpuBefore) / std::chrono::duration<double>(Clock::now() - before).count();
    spanEnded = true;
    clicker.join();
    if (! clicked)
        return { .error = "xdotool could not click" };
    measured.switchesPerSecond = double(switches) / std::chrono::duration<double>(clicksEnded - clicksStarted).count();
    return measured;
}

// At the private display's size, and at the screen's own, where the switches cost most.
void pageSwitchesAtTheLargestWindowSize(benchmark::State& state, WindowSize size)
{
    const std::string instance = std::string("pageSwitchesAtTheLargestWindowSize/")
        + (size == WindowSize::screen ? "atTheScreensOwnSize" : "upTo1600x1200");
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    PageSwitches switches;
    for (auto _ : state)
    {
        switches = measurePageSwitches(screen, size);
        if (switches.error != nullptr)
            break;
    }
    if (switches.error != nullptr)
        return testsupport::failBenchmark(state, instance, switches.error);
    state.counters["switchesPerSecond"] = switches.switchesPerSecond;
    state.counters["changesPerSecond"] = switches.rates.changesPerSecond;
    state.counters["longGapMs"] = switches.rates.longGapMs;
    state.counters["percentOfOneCore"] = switches.share * 100.0;
    if (size == WindowSize::upTo1600x1200 || limitsHoldOn(screen))
        state.counters["percentOfOneCoreBudget"] = pageSwitchBudgetShareOfOneCore * 100.0;
    else
        sayNoLimitsOn(state, screen);
}
BENCHMARK_CAPTURE(pageSwitchesAtTheLargestWindowSize, upTo1600x1200, WindowSize::upTo1600x1200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(pageSwitchesAtTheLargestWindowSize, atTheScreensOwnSize, WindowSize::screen)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// How fast the main window follows a resize as large as the screen: the simulated Vesk's window
// made as large as the screen and then dragged smaller by a third and back, a step of the size
// every 40 ms, while its meters move; the frames that reached the server a second and the
// application's share of one core over the span. Every frame of a resize repaints all of the
// window at a new size, so each is a change and none is read back: read back whole at every
// step, the window at 3840 x 2160 showed 6.8 to 7.3 frames a second where, unwatched but for the
// server's reports, it showed 7.7 to 10.3. At that size the application takes all of a core it
// can get, and what it does with it is the frames it shows. The floor is what the program showed
// at 3840 x 2160 at commit 1e7317c (a median 4.2 frames a second); it now shows 9.8 to 11 on
// three cores of a busy machine, and 5.2 to 7.5 with the rest of the machine's load crowded onto
// those three (busy loops on all the others), where the application got half a core. A smaller
// screen shows more: 30 to 32 frames a second at 1600 x 1200, 7.8 to 12 so crowded.
constexpr auto resizeStep = 40ms;
constexpr int resizeSteps = 12;
constexpr auto resizeSpan = 6s;
constexpr double leastResizeFramesPerSecond = 4.2;

void mainWindowResizesAtTheScreensOwnSize(benchmark::State& state)
{
    const std::string instance = "mainWindowResizesAtTheScreensOwnSize";
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    ServerImage::Rates rates;
    double share = 0.0;
    const char* error = nullptr;
    for (auto _ : state)
    {
        const auto shown = showVesk(screen);
        error = shown.error;
        if (error != nullptr)
            break;
        if (! fillScreen(screen, shown.window, WindowSize::screen))
        {
            error = "xdotool could not size the window";
            break;
        }
        std::this_thread::sleep_for(1500ms);
        ServerImage image(shown.window);
        if (! image)
        {
            error = "the server reports no damage or shares no memory";
            break;
        }
        // One xdotool for each way down and back up, as a drag of the window's corner.
        const auto [width, height] = screen.size();
        const auto pause = fmt::format("{:.3f}", std::chrono::duration<double>(resizeStep).count());
        std::vector<std::string> drag { "xdotool" };
        for (int step = 1; step <= 2 * resizeSteps; ++step)
        {
            const auto smaller = step <= resizeSteps ? step : 2 * resizeSteps - step;
            drag.insert(drag.end(),
                { "windowsize", std::to_string(shown.window),
                    std::to_string(width - width * smaller / (3 * resizeSteps)),
                    std::to_string(height - height * smaller / (3 * resizeSteps)), "sleep", pause });
        }
        std::atomic<bool> spanEnded = false;
        bool dragged = true;
        std::thread dragger(
            [&]
            {
                while (dragged && ! spanEnded)
                    dragged = testsupport::runProcess(drag).exitCode == 0;
            });
        std::this_thread::sleep_for(500ms);
        const auto cpuBefore = shown.application->cpuSeconds();
        const auto before = Clock::now();
        rates = image.watch(
            std::chrono::duration_cast<std::chrono::milliseconds>(resizeSpan), 10s, ServerImage::Readback::none);
        share = (shown.application->cpuSeconds() - cpuBefore)
            / std::chrono::duration<double>(Clock::now() - before).count();
        spanEnded = true;
        dragger.join();
        if (! dragged)
        {
            error = "xdotool could not resize the window";
            break;
        }
    }
    if (error != nullptr)
        return testsupport::failBenchmark(state, instance, error);
    state.counters["framesPerSecond"] = rates.framesPerSecond;
    state.counters["longGapMs"] = rates.longGapMs;
    state.counters["percentOfOneCore"] = share * 100.0;
    if (limitsHoldOn(screen))
        state.counters["framesPerSecondFloor"] = leastResizeFramesPerSecond;
    else
        sayNoLimitsOn(state, screen);
}
BENCHMARK(mainWindowResizesAtTheScreensOwnSize)->Iterations(1)->Unit(benchmark::kSecond);

// The share of one core the application takes over 10 s on the disconnected page, idle, beside
// that of the bare window program: what the idle page costs beyond the framework's own work (its
// window's repaint timer, which runs in the bare window too).
void idleDisconnectedPageShareOfOneCore(benchmark::State& state)
{
    const std::string instance = "idleDisconnectedPageShareOfOneCore";
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    std::optional<double> application;
    std::optional<double> bare;
    for (auto _ : state)
    {
        const auto measure = [&](const std::string& program, const std::vector<std::string>& arguments)
        {
            const Launch launch(program, arguments);
            if (! waitForFirstPaint(screen, launch))
                return std::optional<double>();
            std::this_thread::sleep_for(idleSettled);
            return std::optional<double>(shareOfOneCore(launch, idleSpan));
        };
        bare = measure(KC_BARE_WINDOW_PATH, {});
        application = measure(KC_APPLICATION_PATH, idleArguments);
        if (! bare || ! application)
        {
            testsupport::failBenchmark(state, instance, "a window was not painted within 30 s");
            return;
        }
    }
    if (! application || ! bare)
        return;
    state.counters["idlePercentOfOneCore"] = *application * 100.0;
    state.counters["bareWindowIdlePercentOfOneCore"] = *bare * 100.0;
    if (*application > idleBudgetFactor * *bare + idleBudgetSlackShareOfOneCore)
        testsupport::failBenchmark(state, instance,
            fmt::format("the idle disconnected page takes {:.2f} % of one core, a bare window {:.2f} %",
                *application * 100.0, *bare * 100.0));
}
BENCHMARK(idleDisconnectedPageShareOfOneCore)->Iterations(1)->Unit(benchmark::kSecond);

// Phones watching every meter: the simulated Vesk 4th Gen on the inputs page, its remote-control
// server started with the phones already paired (the settings file holds the server's key and
// theirs), and the test kit's phones on the secure endpoint, each subscribed to every level
// sensor of the tree and reading on a thread of its own. What the phones add is measured on the
// application from outside, in cycles of no phone, one phone and four phones, each a span of whole
// cycles of the simulated meters; the figures are the medians over the cycles of what one phone
// adds to the spans without one on either side, and what each further phone adds to the span of
// one beside it, so that a load that comes and goes on the machine weighs on both sides of a
// difference alike and one disturbed span does not decide. The interface's own painting varies
// by a few tenths of a point of a core from one span to the next on a busy machine, as much as a
// phone adds: eight cycles keep the medians from following two disturbed ones.
constexpr double firstPhoneBudgetShareOfOneCore = 0.01;
constexpr double furtherPhoneBudgetShareOfOneCore = 0.003;
constexpr std::size_t phonesWatchingMeters = 4;
constexpr int phoneCycles = 8;
// One cycle of the simulated meters' activity.
constexpr auto phoneSpan = 3s;
// The subscriptions' traffic has passed, and the meters of a new connection run.
constexpr auto phonesSettled = 700ms;
// The Vesk's meters come about 28 times a second; a phone that hears fewer than this many readings
// of each meter a second was not fed at the meters' rate.
constexpr double leastReadingsPerMeterPerSecond = 20.0;

// The settings file of a user whose phones are paired: the server's key (kept in the file, as
// where no keyring keeps it) and the phones' public keys.
void writePairedPhonesSettings(const std::filesystem::path& folder, const korvalund::crypto::KeyPair& server,
    const std::vector<korvalund::crypto::KeyPair>& phones)
{
    std::ofstream file(folder / tamberly::SettingsFile::fileName);
    const auto& secret = server.getSecretKey();
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings><Mobile remoteConnectionKey=\""
         << korvalund::crypto::stringToHex(std::string(secret.begin(), secret.end())) << "\"/><RemoteClients>";
    for (std::size_t index = 0; index < phones.size(); ++index)
        file << "<RemoteClient publicKey=\"" << phones[index].getPublicKey().toHexString() << "\" name=\"Phone "
             << index << "\"/>";
    file << "</RemoteClients></Settings>\n";
}

// The TCP ports the process listens on, lowest first, from the kernel's socket table and the
// process's open sockets.
std::vector<std::uint16_t> listeningPortsOf(pid_t pid)
{
    std::set<std::string> sockets;
    std::error_code error;
    for (const auto& entry :
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    {
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (! error && target.string().starts_with("socket:["))
            sockets.insert(target.string().substr(8, target.string().size() - 9));
    }
    std::vector<std::uint16_t> ports;
    std::ifstream table("/proc/" + std::to_string(pid) + "/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        // 0A: listening.
        if (state == "0A" && sockets.contains(inode) && local.size() > 5)
            ports.push_back(static_cast<std::uint16_t>(std::stoul(local.substr(local.size() - 4), nullptr, 16)));
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

// The secure endpoint opens first, on the first free port of its range, so it holds the lower of
// the server's two ports.
std::optional<std::uint16_t> waitForSecurePort(const Launch& launch)
{
    for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline; std::this_thread::sleep_for(50ms))
        if (const auto ports = listeningPortsOf(launch.id()); ports.size() >= 2)
            return ports.front();
    return std::nullopt;
}

// A paired phone on the running application's secure endpoint, subscribed to the meters and
// reading everything that comes.
struct WatchingPhone
{
    std::unique_ptr<remoteServerTestSupport::SecurePhone> phone;
    std::unique_ptr<remoteServerTestSupport::NotificationReader> reader;
};

// A thread's time on a processor so far, from the scheduler's own count; 0 when it has gone.
double threadCpuSeconds(pid_t pid, const std::string& tid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/task/" + tid + "/schedstat");
    double nanoseconds = 0.0;
    schedstat >> nanoseconds;
    return nanoseconds * 1.0e-9;
}

// The thread of the process with that (kernel, 15-byte) name.
std::string findThread(pid_t pid, const std::string& name)
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        std::getline(comm, found);
        if (found == name)
            return task.path().filename().string();
    }
    return {};
}

// Shares of one core over a span: the whole application, its message thread and its network
// thread, which together say where a phone's cost goes.
struct PhoneSpan
{
    double share = 0.0;
    double messageShare = 0.0;
    double networkShare = 0.0;
};

PhoneSpan operator+(const PhoneSpan& a, const PhoneSpan& b)
{
    return { a.share + b.share, a.messageShare + b.messageShare, a.networkShare + b.networkShare };
}

PhoneSpan operator-(const PhoneSpan& a, const PhoneSpan& b)
{
    return { a.share - b.share, a.messageShare - b.messageShare, a.networkShare - b.networkShare };
}

PhoneSpan operator*(const PhoneSpan& a, double factor)
{
    return { a.share * factor, a.messageShare * factor, a.networkShare * factor };
}

struct PhoneShares
{
    // Per cycle: what the first phone added, and what each further one added.
    std::vector<PhoneSpan> first;
    std::vector<PhoneSpan> further;
    std::size_t meters = 0;
    // The meters that each of the four phones heard in the last cycle, whether they heard the
    // same, and the fewest readings of each that a phone heard a second.
    std::vector<std::size_t> metersHeard;
    bool heardAlike = false;
    double fewestReadingsPerMeterPerSecond = 0.0;
    const char* error = nullptr;
};

PhoneShares measurePhonesWatchingMeters(const Screen& screen)
{
    const testsupport::TemporaryDirectory preferences;
    const korvalund::crypto::KeyPair serverKeys;
    const std::vector<korvalund::crypto::KeyPair> phoneKeys(phonesWatchingMeters);
    writePairedPhonesSettings(preferences.path(), serverKeys, phoneKeys);
    auto arguments = runArguments;
    arguments.front() = "--auto-connect=Vesk";
    arguments.push_back("--enable-virtual-devices");
    arguments.push_back("--custom-user-preferences-location=" + preferences.path().string());
    const Launch application(KC_APPLICATION_PATH, arguments, { "ENABLE_MODEL_DUMP=ENABLE" });
    const auto paint = waitForFirstPaint(screen, application);
    if (! paint)
        return { .error = "the window was not painted within 30 s" };
    std::this_thread::sleep_for(deviceShownAfterWindow);
    if (dumpModel(application, paint->window).find("Vesk") == std::string::npos)
        return { .error = "the device is not shown" };
    if (! showPage(application, paint->window, "inputsPage"))
        return { .error = "the page could not be chosen in the navigation" };
    const auto port = waitForSecurePort(application);
    if (! port)
        return { .error = "the remote-control server does not listen" };
    std::this_thread::sleep_for(meteringStarted);

    const auto serverKey = serverKeys.getPublicKey().toHexString();
    std::vector<WatchingPhone> phones;
    std::vector<aes70::OcaONo> meters;
    const auto connect = [&](std::size_t count)
    {
        while (phones.size() < count)
        {
            auto phone = remoteServerTestSupport::connectPhone(*port, serverKey, phoneKeys[phones.size()]);
            // A phone the server let in reads the tree.
            if (! phone || phone->memberNumbers(aes70::object_numbers::root_block).empty())
                return false;
            if (meters.empty())
                meters = remoteServerTestSupport::findObjects(*phone, { "Level", "LeftMeter", "RightMeter" });
            for (const auto meter : meters)
                phone->subscribe(meter);
            phone->events.clear();
            auto reader = std::make_unique<remoteServerTestSupport::NotificationReader>(*phone);
            phones.push_back({ std::move(phone), std::move(reader) });
        }
        std::this_thread::sleep_for(phonesSettled);
        return ! meters.empty();
    };
    const auto disconnect = [&]
    {
        phones.clear();
        std::this_thread::sleep_for(phonesSettled);
    };
    const auto messageThread = std::to_string(application.id());
    const auto networkThread = findThread(application.id(), "OCA Network Com");
    std::vector<std::size_t> heard;
    double heardSeconds = 0.0;
    const auto measure = [&]
    {
        std::vector<std::size_t> before;
        for (const auto& phone : phones)
            before.push_back(phone.reader->notifications());
        const auto cpuBefore = application.cpuSeconds();
        const auto messageBefore = threadCpuSeconds(application.id(), messageThread);
        const auto networkBefore = threadCpuSeconds(application.id(), networkThread);
        const auto started = Clock::now();
        std::this_thread::sleep_for(phoneSpan);
        const auto seconds = std::chrono::duration<double>(Clock::now() - started).count();
        PhoneSpan span { (application.cpuSeconds() - cpuBefore) / seconds,
            (threadCpuSeconds(application.id(), messageThread) - messageBefore) / seconds,
            (threadCpuSeconds(application.id(), networkThread) - networkBefore) / seconds };
        heard.clear();
        for (std::size_t index = 0; index < phones.size(); ++index)
            heard.push_back(phones[index].reader->notifications() - before[index]);
        heardSeconds = seconds;
        return span;
    };

    PhoneShares shares;
    auto none = measure();
    for (int cycle = 0; cycle < phoneCycles; ++cycle)
    {
        if (! connect(1))
            return { .error = "a paired phone was not let in, or found no meters" };
        const auto one = measure();
        if (! connect(phonesWatchingMeters))
            return { .error = "a paired phone was not let in" };
        const auto four = measure();
        if (cycle + 1 == phoneCycles)
        {
            // What each phone heard: read once its reader has stopped.
            for (auto& phone : phones)
                phone.reader->stop();
            shares.heardAlike = true;
            for (const auto& phone : phones)
            {
                const auto& emitters = phone.reader->emittersAfterStop();
                shares.metersHeard.push_back(emitters.size());
                shares.heardAlike = shares.heardAlike && emitters == phones[0].reader->emittersAfterStop();
            }
            const auto fewest = *std::min_element(heard.begin(), heard.end());
            const auto least = *std::min_element(shares.metersHeard.begin(), shares.metersHeard.end());
            shares.fewestReadingsPerMeterPerSecond
                = double(fewest) / double(std::max<std::size_t>(least, 1)) / heardSeconds;
        }
        disconnect();
        const auto after = measure();
        shares.first.push_back(one - (none + after) * 0.5);
        shares.further.push_back((four - one) * (1.0 / double(phonesWatchingMeters - 1)));
        none = after;
    }
    shares.meters = meters.size();
    return shares;
}

PhoneSpan medianOf(std::vector<PhoneSpan> spans)
{
    const auto middle = [&](double PhoneSpan::*share)
    {
        std::vector<double> values;
        for (const auto& span : spans)
            values.push_back(span.*share);
        return median(values);
    };
    return { middle(&PhoneSpan::share), middle(&PhoneSpan::messageShare), middle(&PhoneSpan::networkShare) };
}

void phonesWatchingEveryMeterOfTheVesk(benchmark::State& state)
{
    const std::string instance = "phonesWatchingEveryMeterOfTheVesk";
    const Screen screen;
    if (! mayMeasure(screen, state, instance))
        return;
    PhoneShares shares;
    for (auto _ : state)
    {
        shares = measurePhonesWatchingMeters(screen);
        if (shares.error != nullptr)
        {
            testsupport::failBenchmark(state, instance, shares.error);
            return;
        }
    }
    if (shares.first.empty())
        return;
    const auto first = medianOf(shares.first);
    const auto further = medianOf(shares.further);
    const auto heard
        = shares.metersHeard.empty() ? 0 : *std::min_element(shares.metersHeard.begin(), shares.metersHeard.end());
    state.counters["meters"] = double(shares.meters);
    state.counters["metersHeard"] = double(heard);
    state.counters["fewestReadingsPerMeterPerSecond"] = shares.fewestReadingsPerMeterPerSecond;
    state.counters["firstPhonePercentOfOneCore"] = first.share * 100.0;
    state.counters["firstPhoneMessageThreadPercentOfOneCore"] = first.messageShare * 100.0;
    state.counters["firstPhoneNetworkThreadPercentOfOneCore"] = first.networkShare * 100.0;
    state.counters["furtherPhonePercentOfOneCore"] = further.share * 100.0;
    state.counters["furtherPhoneNetworkThreadPercentOfOneCore"] = further.networkShare * 100.0;
    // A failed run prints its message only, so the message carries the figures.
    const auto figures = fmt::format(" (the first phone adds {:.2f} % of one core, {:.2f} % on the network thread; "
                                     "each further one {:.2f} %; {} of {} meters heard, {:.1f} readings of each a "
                                     "second at least)",
        first.share * 100.0, first.networkShare * 100.0, further.share * 100.0, heard, shares.meters,
        shares.fewestReadingsPerMeterPerSecond);
    // Meters without a reading on the simulated device send nothing; the others reach every phone.
    if (shares.meters == 0 || ! shares.heardAlike || heard < shares.meters * 9 / 10)
        testsupport::failBenchmark(
            state, instance, "the phones did not hear the same meters, or missed some" + figures);
    else if (shares.fewestReadingsPerMeterPerSecond < leastReadingsPerMeterPerSecond)
        testsupport::failBenchmark(state, instance, "a phone heard the meters at less than their rate" + figures);
    // The shares are judged on the median of the repetitions, as the metering pages' are: the
    // cycles' medians keep one disturbed cycle from deciding, but on a machine short of memory for
    // its builds a whole repetition once measured the first phone at 1.09 %, its median at 0.66 %.
    state.counters["firstPhonePercentOfOneCoreBudget"] = firstPhoneBudgetShareOfOneCore * 100.0;
    state.counters["furtherPhonePercentOfOneCoreBudget"] = furtherPhoneBudgetShareOfOneCore * 100.0;
}
BENCHMARK(phonesWatchingEveryMeterOfTheVesk)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
