#pragma once

#include "Application.h"

#include <QTest>

// A test's main with the program's Application object, so that an error escaping an
// event handler is reported through the error box as in the program (the boxes are
// scripted in tests) instead of unwinding through Qt.
#define MVDJ_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char** argv) {                                                                        \
        Application app(argc, argv);                                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
