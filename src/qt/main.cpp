// Quorvel: the program on screen. It takes no options; Qt sees only the program name.

#include <QApplication>

#include "platform/shell.h"
#include "qt/session.h"

int main(int, char** argv) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    quorvel::qt::prepareApplication();
    const auto shell = quorvel::makeSystemShell();
    quorvel::qt::Session session(*shell, quorvel::qt::buildContacts());
    session.showMainWindow();
    return QApplication::exec();
}
