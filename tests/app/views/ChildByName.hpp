#pragma once

// Finds a view's control by its object name, as the widget tests drive them.

#include <QObject>
#include <QString>

namespace kestravo::testing {

template <typename T> T* child(const QObject& parent, const char* name) {
    return parent.findChild<T*>(QString::fromLatin1(name));
}

}
