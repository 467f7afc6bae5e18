#include "Application.h"
#include "StartUp.h"

#include <cstdio>

using namespace trevolo;

int main(int argc, char* argv[]) {
    // The server registration switches are answered before anything needs a display.
    if (FindRegistrationSwitch(argc, argv) != TRegistrationSwitch::None) {
        std::fputs(qPrintable(RegistrationNotSupportedMessage + u'\n'), stdout);
        return 0;
    }
    const int status = RunTrevolo(argc, argv);
    if (const int signal = TerminationSignal()) {
        EndBySignal(signal);
    }
    return status;
}
