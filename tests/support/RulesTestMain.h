#pragma once

#include <QCoreApplication>
#include <QTest>

// The main of a test that opens no window: it runs under a plain QCoreApplication, and the
// tests of the rules link nothing of the program's widgets.
namespace AppTest {

// Runs the test object's slots under the application already made.
template <typename TestObject>
int exec(int argc, char** argv, const char* sourceFile) {
    TestObject tc;
#ifdef QT_TESTCASE_BUILDDIR
    QTest::setMainSourcePath(sourceFile, QT_TESTCASE_BUILDDIR);
#else
    QTest::setMainSourcePath(sourceFile);
#endif
    return QTest::qExec(&tc, argc, argv);
}

template <typename TestObject>
int runNoWindows(int argc, char** argv, const char* sourceFile) {
    QCoreApplication app(argc, argv);
    return exec<TestObject>(argc, argv, sourceFile);
}

} // namespace AppTest

#define MVDJ_TEST_MAIN_NOGUI(TestObject)                                                                     \
    int main(int argc, char** argv) {                                                                        \
        return AppTest::runNoWindows<TestObject>(argc, argv, __FILE__);                                      \
    }
