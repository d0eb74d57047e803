// One QApplication for every test of the view; the display is Qt's offscreen one unless the
// environment names another. The run has a state and a runtime folder of its own, removed at
// its end: Wine's log never goes to the user's, and without a runtime folder Qt would make
// $TMPDIR/runtime-$USER and leave it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "qt/session.h"

int main(int argc, char** argv) {
    const QTemporaryDir own;
    if (!own.isValid())
        return 2;
    qputenv("XDG_STATE_HOME", QFile::encodeName(own.filePath(QStringLiteral("state"))));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(own.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quorvel::qt::prepareApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
