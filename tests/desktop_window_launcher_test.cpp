// The launcher's desktop window on a display of the test's own (Xvfb): the
// window comes with the main window's caption and shows the screen as the
// pictures do; the keyboard, the mouse and the window's close button reach
// the program.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "app/mainwindow.h"
#include "host/screen/framebuffer.h"
#include "host/session/session.h"
#include "app/appstate.h"
#include "installlog/install_log.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "tests/launch.h"
#include "tests/support/scratch_image.h"
#include "tests/support/virtual_display.h"
#include "ui/dialogs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Picture;

constexpr int kSeconds = 1000;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file (with its content), directory and link below a root.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string relative = fs::relative(it->path(), root).string();
        if (it->is_symlink()) tree[relative] = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) tree[relative + "/"] = "";
        else tree[relative] = ReadFile(it->path());
    }
    return tree;
}

// Where the type dialog's Automatic button is on a 640×480 screen: the
// dialog made by the program's own code, as the run will make it.
RECT AutomaticButton() {
    host::ResetPlatform();
    HINSTANCE instance = host::LoadProgram("UNINST", ProgramResources);
    lstrcpyn(installLog.title, "Starling Notes 1.2", sizeof(installLog.title));
    RECT rect{0, 0, 0, 0};
    if (RegisterMainWindowClass(instance) && CreateMainWindow(instance)) {
        HWND dialog =
            CreateDialog(instance, MAKEINTRESOURCE(IDD_UNINSTALL_TYPE), appState.mainWindow, UninstallTypeDlgProc);
        HWND button = dialog != 0 ? GetDlgItem(dialog, IDC_TYPE_AUTOMATIC) : 0;
        if (button != 0) GetWindowRect(button, &rect);
        DestroyWindow(appState.mainWindow);
    }
    installLog = InstallLog();
    host::ResetPlatform();
    return rect;
}

class DesktopWindowLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(display.Start(1280, 1024, &error)) << error;
        for (const auto& entry : fs::directory_iterator(image.prefix())) fs::remove_all(entry.path());
        fs::copy(Example(), image.prefix(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        pictures = image.prefix() + "-pictures";
        output = image.prefix() + "-output.txt";
    }

    void TearDown() override {
        if (launcher > 0) testing_support::WaitForExit(launcher, 0);
        std::error_code ignored;
        fs::remove_all(pictures, ignored);
        fs::remove(output, ignored);
    }

    static std::string Example() { return testing_support::SourceDir() + "/examples/machine"; }

    // Starts the launcher on the display with the window, pictures and the
    // trace; `asTheDesktopDoes`: with neither --ui nor --prefix, and a
    // WINEPREFIX that names no image.
    void Launch(const std::vector<std::string>& windowsCommandLine, bool asTheDesktopDoes = false) {
        std::vector<std::string> arguments = {QUARN_LAUNCHER, "--screenshots", pictures, "--trace"};
        if (!asTheDesktopDoes) arguments.insert(arguments.end(), {"--prefix", image.prefix(), "--ui", "window"});
        arguments.insert(arguments.end(), windowsCommandLine.begin(), windowsCommandLine.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // SDL's desktop libraries (D-Bus, and those it loads and unloads
        // itself) keep some memory to the end: a sanitizer build of the
        // launcher does not count it as leaked here.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        std::vector<std::string> environment = {
            "DISPLAY=" + display.name(), "WINEPREFIX=" + image.prefix() + "/nothing",
            std::string("ASAN_OPTIONS=") + (sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0"};
        for (char** variable = environ; *variable != nullptr; variable++) {
            if (std::strncmp(*variable, "DISPLAY=", 8) != 0 && std::strncmp(*variable, "WAYLAND_DISPLAY=", 16) != 0 &&
                std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*variable, "WINEPREFIX=", 11) != 0)
                environment.push_back(*variable);
        }
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        ASSERT_EQ(posix_spawn(&launcher, argv[0], &files, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&files);
    }

    int Finish(int timeoutMs) {
        int status = testing_support::WaitForExit(launcher, timeoutMs);
        launcher = -1;
        return status;
    }

    std::string Output() const { return ReadFile(output); }

    // The picture the run wrote when its Nth dialog opened.
    bool DialogPicture(int nth, Picture* picture, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<fs::path> dialogs;
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(pictures, ignored)) {
                if (entry.path().string().ends_with("-dialog.png")) dialogs.push_back(entry.path());
            }
            std::sort(dialogs.begin(), dialogs.end());
            if (static_cast<int>(dialogs.size()) >= nth && testing_support::ReadPng(dialogs[nth - 1], picture))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The window comes with the main window's caption and shows the type
    // dialog over the backdrop, exactly as the picture of that moment.
    unsigned long WindowWithTheTypeDialog() {
        unsigned long window = display.WaitForWindow("Quarn Uninstall", 20 * kSeconds);
        EXPECT_NE(window, 0u) << Output();
        if (window == 0) return 0;
        Picture expected, shown;
        EXPECT_TRUE(DialogPicture(1, &expected, 20 * kSeconds)) << Output();
        EXPECT_TRUE(display.WaitForPicture(window, expected, 10 * kSeconds, &shown))
            << "the window (" << shown.width << "x" << shown.height << ") shows something else";
        EXPECT_NE(Output().find("dialog \"Select Type of Uninstall\""), std::string::npos) << Output();
        return window;
    }

    testing_support::VirtualDisplay display;
    testing_support::ScratchImage image;
    std::string pictures, output;
    pid_t launcher = -1;
};

TEST_F(DesktopWindowLauncher, ShowsTheTypeDialogAndEscapeCancelsLeavingTheImageAsItWas) {
    RECT automatic = AutomaticButton();
    Launch({"C:\\STARNOTE\\INSTALL.LOG"});
    unsigned long window = WindowWithTheTypeDialog();
    ASSERT_NE(window, 0u);
    int width = 0, height = 0;
    ASSERT_TRUE(display.Size(window, &width, &height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    Picture shown;
    ASSERT_TRUE(display.Capture(window, &shown));
    // The backdrop's blue at the top of the screen, the button's grey face
    // before its caption, and the dialog's white client area beside it.
    int middle = (automatic.top + automatic.bottom) / 2;
    EXPECT_EQ(shown.At(320, 40) & 0xFFFF00u, 0u) << std::hex << shown.At(320, 40);
    EXPECT_GE(shown.At(320, 40) & 0xFFu, 0x80u) << std::hex << shown.At(320, 40);
    EXPECT_EQ(shown.At(automatic.left + 5, middle), 0xC0C0C0u) << std::hex << shown.At(automatic.left + 5, middle);
    EXPECT_EQ(shown.At(automatic.left - 5, middle), 0xFFFFFFu) << std::hex << shown.At(automatic.left - 5, middle);

    // The program's icon (a green arrow over white) is the window's.
    Picture icon;
    ASSERT_TRUE(display.Icon(window, &icon));
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.At(0, 0), 0xFFFFFFu) << std::hex << icon.At(0, 0);
    EXPECT_EQ(icon.At(15, 0), 0x008000u) << std::hex << icon.At(15, 0);

    display.Key(window, XK_Escape);
    EXPECT_EQ(Finish(10 * kSeconds), 5) << "the person cancelled\n" << Output();
    EXPECT_NE(Output().find("dialog \"Select Type of Uninstall\" -> [Cancel]"), std::string::npos) << Output();
    EXPECT_EQ(TreeOf(image.prefix()), TreeOf(Example()));
}

// A file manager runs the desktop entry's command with the log's Linux path
// and no terminal: the window opens on the image that holds the log.
TEST_F(DesktopWindowLauncher, OpenedFromTheDesktopALogComesUpInTheWindow) {
    Launch({image.HostPath("drive_c/STARNOTE/INSTALL.LOG")}, true);
    unsigned long window = WindowWithTheTypeDialog();
    ASSERT_NE(window, 0u);
    display.Key(window, XK_Escape);
    EXPECT_EQ(Finish(10 * kSeconds), 5) << Output();
}

TEST_F(DesktopWindowLauncher, TheScreenSizeIsTheWindowsAndThePicturesSize) {
    Launch({"--screen", "800x600", "C:\\STARNOTE\\INSTALL.LOG"});
    unsigned long window = display.WaitForWindow("Quarn Uninstall", 20 * kSeconds);
    ASSERT_NE(window, 0u) << Output();
    Picture expected, shown;
    ASSERT_TRUE(DialogPicture(1, &expected, 20 * kSeconds)) << Output();
    EXPECT_EQ(expected.width, 800);
    EXPECT_EQ(expected.height, 600);
    EXPECT_TRUE(display.WaitForPicture(window, expected, 10 * kSeconds, &shown))
        << "the window (" << shown.width << "x" << shown.height << ") shows something else";
    display.Key(window, XK_Escape);
    EXPECT_EQ(Finish(10 * kSeconds), 5) << Output();
}

TEST_F(DesktopWindowLauncher, TheLaunchersOwnErrorIsShownOnTheDesktopToo) {
    Launch({"--prefix", image.prefix() + "/nothing", "C:\\STARNOTE\\INSTALL.LOG"});  // the last --prefix counts
    unsigned long box = display.WaitForWindow("Quarn Uninstall", 20 * kSeconds);
    ASSERT_NE(box, 0u) << Output();
    display.Key(box, XK_Return);
    EXPECT_EQ(Finish(10 * kSeconds), 2) << Output();
    EXPECT_NE(Output().find("nothing"), std::string::npos) << Output();
}

TEST_F(DesktopWindowLauncher, AClickOnAutomaticUninstallsTheExample) {
    RECT automatic = AutomaticButton();
    Launch({"C:\\STARNOTE\\INSTALL.LOG"});
    unsigned long window = WindowWithTheTypeDialog();
    ASSERT_NE(window, 0u);
    display.Click(window, (automatic.left + automatic.right) / 2, (automatic.top + automatic.bottom) / 2);

    // The shared-file question is the third dialog (after the progress
    // dialog); the window shows it, and Enter answers its focused Yes.
    Picture question, shown;
    ASSERT_TRUE(DialogPicture(3, &question, 20 * kSeconds)) << Output();
    ASSERT_TRUE(display.WaitForPicture(window, question, 10 * kSeconds, &shown));
    display.Key(window, XK_Return);

    EXPECT_EQ(Finish(60 * kSeconds), 0) << Output();
    EXPECT_NE(Output().find("-> [Automatic]"), std::string::npos) << Output();
    EXPECT_NE(Output().find("message box \"Remove Shared File?\""), std::string::npos) << Output();
    EXPECT_FALSE(image.Exists("drive_c/STARNOTE"));
    EXPECT_FALSE(image.Exists("drive_c/windows/system/STARSANS.FOT"));
    EXPECT_TRUE(image.Exists("drive_c/windows/system/STARCTL.DLL"));
    EXPECT_FALSE(image.Exists("drive_c/users/user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Starling Notes"));
}

// The window's close box and the launcher's own box, played as a person
// would: one case for each thing the close box meets.
struct CloseCase {
    const char* what;
    std::function<void(DesktopWindowLauncher& test)> play;
};

void PrintTo(const CloseCase& one, std::ostream* out) { *out << one.what; }

class DesktopWindowClose : public DesktopWindowLauncher, public ::testing::WithParamInterface<CloseCase> {
public:
    // Starts the automatic uninstall in the window and waits for its Nth dialog.
    unsigned long AutomaticUpTo(const std::vector<std::string>& options, int nth, Picture* dialog) {
        RECT automatic = AutomaticButton();
        std::vector<std::string> words = options;
        words.push_back("C:\\STARNOTE\\INSTALL.LOG");
        Launch(words);
        unsigned long window = WindowWithTheTypeDialog();
        if (window == 0) return 0;
        display.Click(window, (automatic.left + automatic.right) / 2, (automatic.top + automatic.bottom) / 2);
        EXPECT_TRUE(DialogPicture(nth, dialog, 20 * kSeconds)) << Output();
        return window;
    }
    using DesktopWindowLauncher::display;
    using DesktopWindowLauncher::Finish;
    using DesktopWindowLauncher::image;
    using DesktopWindowLauncher::launcher;
    using DesktopWindowLauncher::Launch;
    using DesktopWindowLauncher::Output;
};

const CloseCase kCloseCases[] = {
    {"the close box brings the shared-file question forward",
     [](DesktopWindowLauncher& base) {
         auto& t = static_cast<DesktopWindowClose&>(base);
         Picture question, shown;
         unsigned long window = t.AutomaticUpTo({}, 3, &question);
         ASSERT_NE(window, 0u);
         ASSERT_TRUE(t.display.WaitForPicture(window, question, 10 * kSeconds, &shown));
         t.display.Close(window);
         // Still asked: the box is not answered with a Cancel it does not have.
         std::this_thread::sleep_for(std::chrono::milliseconds(500));
         EXPECT_TRUE(t.display.WaitForPicture(window, question, 10 * kSeconds, &shown));
         EXPECT_EQ(t.Output().find("-> Cancel"), std::string::npos) << t.Output();
         t.display.Key(window, XK_Return);
         EXPECT_EQ(t.Finish(60 * kSeconds), 0) << t.Output();
         EXPECT_FALSE(t.image.Exists("drive_c/STARNOTE"));
         EXPECT_FALSE(t.image.Exists("drive_c/windows/system/STARSANS.FOT"));
     }},
    {"the close box during the progress stops as Cancel",
     [](DesktopWindowLauncher& base) {
         auto& t = static_cast<DesktopWindowClose&>(base);
         Picture progress;
         unsigned long window = t.AutomaticUpTo({"--shared", "keep"}, 2, &progress);
         ASSERT_NE(window, 0u);
         t.display.Close(window);
         EXPECT_EQ(t.Finish(60 * kSeconds), 5) << t.Output();
         // Stopped within the files: the directories were never reached.
         EXPECT_TRUE(t.image.Exists("drive_c/STARNOTE"));
     }},
    {"a killed launcher takes its error box with it",
     [](DesktopWindowLauncher& base) {
         auto& t = static_cast<DesktopWindowClose&>(base);
         t.Launch({"--prefix", t.image.prefix() + "/nothing", "C:\\STARNOTE\\INSTALL.LOG"});
         ASSERT_NE(t.display.WaitForWindow("Quarn Uninstall", 20 * kSeconds), 0u) << t.Output();
         kill(t.launcher, SIGKILL);
         testing_support::WaitForExit(t.launcher, 10 * kSeconds);
         t.launcher = -1;
         bool gone = false;
         for (int i = 0; i < 100 && !gone; i++) gone = t.display.WaitForWindow("Quarn Uninstall", 100) == 0;
         EXPECT_TRUE(gone) << "the box outlived its launcher";
     }},
};

TEST_P(DesktopWindowClose, HoldsItsRule) { GetParam().play(*this); }

INSTANTIATE_TEST_SUITE_P(Cases, DesktopWindowClose, ::testing::ValuesIn(kCloseCases), [](const auto& param) {
    std::string name;
    for (const char* c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

}  // namespace

namespace {

// As in Launch: a sanitizer build counts no memory of SDL's libraries as leaked.
std::string RunLauncher(const std::string& environment, const std::string& arguments, int* status) {
    const testing_support::LaunchResult result =
        testing_support::LaunchWith("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + environment + " ", arguments);
    *status = result.status;
    return result.out;
}

TEST(DesktopWindowWithoutADisplay, AskedForItIsAnErrorChosenForItTheLauncherAsksNobody) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/INSTALL.LOG", "*** \r\nTitle: Demo\r\n");
    int status = -1;
    std::string out = RunLauncher("env -u WAYLAND_DISPLAY DISPLAY=:65000", "--prefix " + image.prefix() +
                                  " --ui window 'C:\\APP\\INSTALL.LOG'", &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("cannot open the desktop window"), std::string::npos) << out;

    // The default chose the window for the display, which does not open.
    out = RunLauncher("env -u WAYLAND_DISPLAY DISPLAY=:65000", "--prefix " + image.prefix() + " 'C:\\APP\\INSTALL.LOG'",
                      &status);
    EXPECT_EQ(status, 3) << out;
    EXPECT_NE(out.find("cannot open the desktop window"), std::string::npos) << out;
    EXPECT_NE(out.find("cancelled"), std::string::npos) << out;
    EXPECT_TRUE(image.Exists("drive_c/APP/INSTALL.LOG"));
}

}  // namespace
