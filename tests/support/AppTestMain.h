#pragma once

#include "Application.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

// The one main of every test. A test that shows windows runs under the program's Application
// object, so that an error escaping an event handler is reported through the error box as in
// the program (the boxes are scripted in tests) instead of unwinding through Qt; a test that
// opens no window runs under a plain QCoreApplication.
namespace AppTest {

enum class Kind { Windows, NoWindows };

template <typename TestObject>
int run(int argc, char** argv, Kind kind, const char* sourceFile) {
    std::unique_ptr<QCoreApplication> app;
    if (kind == Kind::Windows) {
        Application::setAttribute(Qt::AA_Use96Dpi, true);
        app = std::make_unique<Application>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    TestObject tc;
#ifdef QT_TESTCASE_BUILDDIR
    QTest::setMainSourcePath(sourceFile, QT_TESTCASE_BUILDDIR);
#else
    QTest::setMainSourcePath(sourceFile);
#endif
    return QTest::qExec(&tc, argc, argv);
}

} // namespace AppTest

#define MVDJ_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        return AppTest::run<TestObject>(argc, argv, AppTest::Kind::Windows, __FILE__);                       \
    }

#define MVDJ_TEST_MAIN_NOGUI(TestObject)                                                                     \
    int main(int argc, char** argv) {                                                                        \
        return AppTest::run<TestObject>(argc, argv, AppTest::Kind::NoWindows, __FILE__);                     \
    }
