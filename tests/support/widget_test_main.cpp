#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The tests of windows, and of the cores that need a Qt event loop for their sockets and timers,
// run under one QApplication; without a display, also when the build lists the tests, and with a
// private runtime folder as Qt wants one.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#ifdef RX5_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", RX5_TEST_SCALE_FACTOR);
#endif
    const QTemporaryDir runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
