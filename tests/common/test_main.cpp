#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs with a real application object, so screens can be
// built as real widgets (offscreen) and queued calls from the serial thread arrive.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
