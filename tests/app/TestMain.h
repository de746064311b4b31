// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#pragma once

// main() for a GUI test object that also holds screenshot writers: slots whose names
// end in "Screenshots" only write pictures to look at, and check nothing that a test
// does not check. Run without the name of a function, the executable runs every test
// but those; the screenshots target runs them by name ("tst_mainwindow writesScreenshots").

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QTest>
#include <vector>

namespace muhe::app::test {

inline bool IsScreenshotWriter(const QByteArray& function)
{
    return function.endsWith("Screenshots");
}

// The test functions of the object as QtTest finds them: private slots without
// arguments, other than the data functions and the set-up and clean-up around them.
inline QList<QByteArray> TestFunctions(const QObject& object)
{
    QList<QByteArray> functions;
    const QMetaObject& meta = *object.metaObject();
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0)
            continue;
        const QByteArray name = method.name();
        if (name.endsWith("_data") || name == "init" || name == "cleanup" || name == "initTestCase" ||
            name == "cleanupTestCase")
            continue;
        functions.push_back(name);
    }
    return functions;
}

// QTest::qExec, leaving the screenshot writers out unless the command line names
// functions to run (or asks for the list of them).
inline int ExecTests(QObject* object, int argc, char* argv[])
{
    QList<QByteArray> functions = TestFunctions(*object);
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const qsizetype tag = argument.indexOf(':');
        const QByteArray function = tag < 0 ? argument : argument.first(tag);
        if (argument == "-functions" || argument == "-datatags" || functions.contains(function))
            return QTest::qExec(object, argc, argv);
    }
    std::vector<char*> arguments(argv, argv + argc);
    for (QByteArray& function : functions) {
        if (!IsScreenshotWriter(function))
            arguments.push_back(function.data());
    }
    return QTest::qExec(object, static_cast<int>(arguments.size()), arguments.data());
}

} // namespace muhe::app::test

// QTEST_MAIN, running the object's tests through ExecTests.
#define MUHE_GUI_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        QTEST_MAIN_SETUP()                                                                                             \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return muhe::app::test::ExecTests(&tc, argc, argv);                                                            \
    }
