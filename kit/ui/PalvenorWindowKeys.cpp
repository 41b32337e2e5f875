/*
 * Gives a window one shortcut that closes it on Escape, Ctrl+W or a platform Close key.
 */
#include "kit/ui/PalvenorWindowKeys.hpp"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace palvenor {

void closeOnEscapeOrCtrlW(QWidget* window) {
    auto* shortcut = new QShortcut(window);
    // Ctrl+W by name: the platform's Close binding can be Ctrl+F4 alone.
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& close : QKeySequence::keyBindings(QKeySequence::Close)) {
        // Where the platform's Close bindings already include Ctrl+W, it is not listed twice.
        if (!keys.contains(close)) keys.append(close);
    }
    shortcut->setKeys(keys);
    QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

}
