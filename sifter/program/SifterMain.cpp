// Sifter: the file-search program.
#include "platform/framework/app/WinThread.h"
#include "res/sifter/SifterResources.h"
#include "sifter/program/SifterApp.h"

int main() {
    CSifterApp app;
    // The user interface must start before resources are registered and the app runs;
    // InitInstance's result is not used and the exit code is 0.
    if (!AfxInitUserInterface())
        return 1;
    AddResourceModule(&SifterResources());
    app.InitInstance();
    return 0;
}
