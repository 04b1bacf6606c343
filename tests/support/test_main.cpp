// Test entry point: a QApplication exists for every test, offscreen unless told otherwise.
#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Offscreen, the screen of the smallest desktop the module is used on: 1280x720.
    QTemporaryFile tela;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && tela.open()) {
        tela.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1280, "height": 720,
                       "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
        tela.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + tela.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
