#include "app/winmain.h"

#include "app/cmdline.h"
#include "app/program_entry.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/run_events.h"
#include "app/appstate.h"
#include "installlog/install_log.h"
#include "removal/removal.h"
#include "resources/resource_ids.h"
#include "system/filesys.h"
#include "system/hostmode.h"
#include "ui/dialogs.h"

typedef BOOL (*CTL3DPROC)(HINSTANCE);

// The optional three-dimensional control library.
struct Ctl3dLibrary {
    HINSTANCE module;
    CTL3DPROC registerProc;
    CTL3DPROC unregisterProc;
    CTL3DPROC autoSubclassProc;
};

// A dialog template held loaded and locked for the whole run.
struct HeldTemplate {
    UINT id;
    HGLOBAL handle;
};

static CommandLine commandLine;
static Ctl3dLibrary ctl3d;
static HeldTemplate templates[3] = {{IDD_UNINSTALL_TYPE, 0}, {IDD_SELECT, 0}, {IDD_PROGRESS, 0}};

static void LockTemplates(HINSTANCE instance)
{
    for (int i = 0; i < 3; i++) {
        HRSRC found = FindResource(instance, MAKEINTRESOURCE(templates[i].id), RT_DIALOG);
        templates[i].handle = LoadResource(instance, found);
        LockResource(templates[i].handle);
    }
}

static void ReleaseTemplate(UINT id)
{
    for (int i = 0; i < 3; i++) {
        if (templates[i].id == id && templates[i].handle != 0) {
            GlobalUnlock(templates[i].handle);
            FreeResource(templates[i].handle);
            templates[i].handle = 0;
        }
    }
}

static void StartCtl3d(HINSTANCE instance)
{
    // Nothing of an earlier run in this process may stay.
    ctl3d = Ctl3dLibrary();
    ctl3d.module = LoadLibrary("CTL3D.DLL");
    if (ctl3d.module < HINSTANCE_ERROR)
        ctl3d.module = LoadLibrary("CTL3DV2.DLL");
    if (ctl3d.module >= HINSTANCE_ERROR) {
        ctl3d.registerProc = (CTL3DPROC)GetProcAddress(ctl3d.module, "Ctl3dRegister");
        ctl3d.unregisterProc = (CTL3DPROC)GetProcAddress(ctl3d.module, "Ctl3dUnregister");
        ctl3d.autoSubclassProc = (CTL3DPROC)GetProcAddress(ctl3d.module, "Ctl3dAutoSubclass");
    }
    appState.buttonFaceColor = 0xFFFFFF;
    if (ctl3d.registerProc != NULL) {
        if (ctl3d.registerProc(instance)) {
            if (ctl3d.autoSubclassProc != NULL)
                ctl3d.autoSubclassProc(instance);
            appState.buttonFaceColor = GetSysColor(COLOR_BTNFACE);
        } else {
            ctl3d.registerProc = NULL;
        }
    }
    appState.ctl3dActive = ctl3d.registerProc != NULL;
}

static void StopCtl3d(HINSTANCE instance)
{
    if (ctl3d.unregisterProc != NULL)
        ctl3d.unregisterProc(instance);
    if (ctl3d.module >= HINSTANCE_ERROR)
        FreeLibrary(ctl3d.module);
}

static void PublishTypeChosen(int type, int shown, int answeredBy)
{
    RunEvent event = {};
    event.kind = RunTypeChosen;
    event.answeredBy = answeredBy;
    event.type = type == Automatic ? RunTypeAutomatic
                 : type == Custom  ? RunTypeCustom
                 : shown == -1     ? RunTypeNotShown
                                   : RunTypeCancelled;
    PublishRunEvent(&event);
}

// How to uninstall: /A or /S chose the automatic way; else the runner's
// answer given in advance, which the debug output tells where the dialog
// would have been shown; else the person chooses in the uninstall-type
// dialog. A dialog that could not be shown (-1) removes nothing.
static int ChooseUninstallType(void)
{
    if (commandLine.automatic) {
        PublishTypeChosen(Automatic, 0, RunAnsweredByCommandLine);
        return Automatic;
    }
    RunTypeAnswer told = UninstallTypeAnswer();
    if (told != RunTypeAsk) {
        int given = told == RunTypeGivenCustom ? Custom : Automatic;
        OutputDebugString(given == Custom ? "uninstall type: Custom (decided without asking)"
                                          : "uninstall type: Automatic (decided without asking)");
        PublishTypeChosen(given, 0, RunAnsweredByOption);
        return given;
    }
    int shown = DialogBox(appState.instance, MAKEINTRESOURCE(IDD_UNINSTALL_TYPE), appState.mainWindow,
                          UninstallTypeDlgProc);
    int type = (shown == Automatic || shown == Custom) ? shown : Cancel;
    PublishTypeChosen(type, shown, RunAnsweredInBox);
    if (type == Cancel)
        PublishPassNotRun(shown == -1 ? RunTypeDialogNotShown : RunCancelledBeforePass);
    return type;
}

// Reads the log and undoes it.
static void RunMainFlow(void)
{
    if (!ReadSettledLog())
        return;
    int type = ChooseUninstallType();
    if (type == Cancel)
        return;
    if (type == Custom) {
        // The log stays, unless a selected directory that holds it goes.
        if (!RunSelectionDialogs()) {
            PublishPassNotRun(RunCancelledBeforePass);
            return;
        }
    } else {
        // The log goes first, whatever else the pass then manages to undo.
        RemoveLogFirst(installLog.path);
    }
    _dos_chdir("\\");
    RunRemoval(type);
}

static int Teardown(HINSTANCE instance)
{
    DestroyWindow(appState.mainWindow);
    MSG message;
    message.wParam = 0;
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    StopCtl3d(instance);
    ReleaseWin32Bridge();
    ReleaseAppState();
    ReleaseTemplate(IDD_SELECT);
    ReleaseTemplate(IDD_PROGRESS);
    ReleaseTemplate(IDD_UNINSTALL_TYPE);
    return (int)message.wParam;
}

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandText,
                   int showCommand)
{
    (void)showCommand;
    LockTemplates(instance);
    ParseCommandLine(commandText, &commandLine);
    appState.silent = (short)commandLine.silent;
    appState.windowTitle = commandLine.windowTitle;

    if (previousInstance == 0 && !RegisterMainWindowClass(instance))
        return 0;
    if (!CreateMainWindow(instance))
        return 0;
    SetErrorMode(SEM_NOOPENFILEERRORBOX);
    StartCtl3d(instance);
    DetectHostMode();
    SettleLogPath(commandLine.logPath);

    // Without its state the run can undo nothing; it ends with nothing removed.
    if (CreateAppState())
        RunMainFlow();
    return Teardown(instance);
}
