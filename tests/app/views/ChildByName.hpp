#pragma once

// A view's children by object name, for tests that press and read them.

#include <QObject>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace kestravo::testing {

// The child of that name, or none: for a test that asks whether a sheet or a part is there.
template <typename T> T* optionalChild(const QObject& parent, const QString& name) {
    return parent.findChild<T*>(name);
}

// A child the test goes on to use. When there is none the test fails naming it (GoogleTest
// reports the exception as the test's failure) rather than reading through a null pointer, which
// would end the run and every test after it.
template <typename T> T* child(const QObject& parent, const QString& name) {
    if (T* found = optionalChild<T>(parent, name)) return found;
    throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " named \"" +
                             name.toStdString() + "\"");
}

// Whether a child of that name is there and shown.
inline bool showing(const QObject& parent, const QString& name) {
    const auto* found = optionalChild<QWidget>(parent, name);
    return found && found->isVisible();
}

}
