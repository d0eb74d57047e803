// Quorvel: the program on screen. It takes no options; Qt sees only the program name.

#include <QApplication>

#include "platform/shell.h"
#include "platform/wine_start.h"
#include "qt/session.h"
#include "qt/start_watcher.h"

int main(int, char** argv) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    quorvel::qt::prepareApplication();
    quorvel::PendingStarts pendingStarts;
    const auto shell = quorvel::makeSystemShell(&pendingStarts);
    quorvel::qt::Session session(*shell, quorvel::qt::buildContacts());
    const quorvel::qt::StartWatcher startWatcher(session.program.app, pendingStarts);
    session.showMainWindow();
    return QApplication::exec();
}
