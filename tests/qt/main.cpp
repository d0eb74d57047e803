// One QApplication for every test of the view; the display is Qt's offscreen one unless the
// environment names another.

#include <gtest/gtest.h>

#include <QApplication>

#include "qt/session.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quorvel::qt::prepareApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
