#include "Application.h"
#include "Constants.h"
#include "Errors.h"
#include "MainFrm.h"
#include "StartUp.h"
#include "XmlHelpers.h"

#include <QApplication>

#include <cstdio>

using namespace trevolo;

int main(int argc, char* argv[]) {
    // The server registration switches are answered before anything needs a display.
    if (FindRegistrationSwitch(argc, argv) != TRegistrationSwitch::None) {
        std::fputs(qPrintable(RegistrationNotSupportedMessage + u'\n'), stdout);
        return 0;
    }

    PrepareApplicationAttributes();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvant"));
    InstallQtTranslations();
    InitializeConstants();
    TMessageBoxDialogs dialogs;
    SetMessageDialogs(&dialogs);
    TDesktopUrlOpener opener;
    SetUrlOpener(&opener);

    // The two schema collections are part of the program's own start: without them models cannot be checked.
    try {
        LoadSchemaCollections();
    } catch (const ETrevoloError& error) {
        ShowError(error.message());
        return 1;
    }

    TStartUpResult start = StartTrevolo();
    if (!start.MainForm) {
        return start.ExitStatus;
    }
    start.MainForm->SetEndOfProcessTask(StartEndOfProcessTask);
    start.MainForm->showMaximized();
    const int status = app.exec();
    // Destroying the window stores the recent-files list; the end-of-process task cuts off whatever hangs.
    start.MainForm.reset();
    SetUrlOpener(nullptr);
    SetMessageDialogs(nullptr);
    return status;
}
