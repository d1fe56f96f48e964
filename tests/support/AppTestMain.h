#pragma once

#include "Application.h"
#include "RulesTestMain.h"

// The one main of every test that may show windows. A test that shows windows runs under the
// program's Application object, so that an error escaping an event handler is reported
// through the error box as in the program (the boxes are scripted in tests) instead of
// unwinding through Qt; a test that opens no window runs as the tests of the rules do, under
// a plain QCoreApplication.
namespace AppTest {

enum class Kind { Windows, NoWindows };

template <typename TestObject>
int run(int argc, char** argv, Kind kind, const char* sourceFile) {
    if (kind == Kind::NoWindows)
        return runNoWindows<TestObject>(argc, argv, sourceFile);
    Application::setAttribute(Qt::AA_Use96Dpi, true);
    Application app(argc, argv);
    return exec<TestObject>(argc, argv, sourceFile);
}

} // namespace AppTest

#define MVDJ_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        return AppTest::run<TestObject>(argc, argv, AppTest::Kind::Windows, __FILE__);                       \
    }
