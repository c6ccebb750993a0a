#include <QCoreApplication>

#include <gtest/gtest.h>

// The discovery core needs a Qt event loop for its socket and timer events.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
