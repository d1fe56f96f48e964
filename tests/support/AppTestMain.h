#pragma once

#include "Application.h"
#include "RulesTestMain.h"

#include <memory>

// The one main of every test that may show windows. A test that shows windows runs under the
// program's Application object, so that an error escaping an event handler is reported
// through the error box as in the program (the boxes are scripted in tests) instead of
// unwinding through Qt; a test that opens no window runs under a plain QCoreApplication.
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
    return exec<TestObject>(argc, argv, sourceFile);
}

} // namespace AppTest

#define MVDJ_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        return AppTest::run<TestObject>(argc, argv, AppTest::Kind::Windows, __FILE__);                       \
    }
