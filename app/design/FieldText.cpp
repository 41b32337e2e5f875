#include "app/design/FieldText.hpp"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace kestravo {

namespace {

// The tie of one field, kept as a hidden child of the field: whether text is passing through it
// already, either way.
class FieldTextTie : public QObject {
public:
    static inline const QString kName = QStringLiteral("kestravo.fieldText");

    explicit FieldTextTie(QLineEdit* field) : QObject(field) { setObjectName(kName); }

    bool busy = false;
};

FieldTextTie* tieOf(const QLineEdit* field) {
    // Found by name: the tie has no meta-object of its own for a typed search.
    return static_cast<FieldTextTie*>(field->findChild<QObject*>(FieldTextTie::kName, Qt::FindDirectChildrenOnly));
}

}

void bindFieldText(QLineEdit* field, std::function<void(const QString&)> write) {
    auto* tie = new FieldTextTie(field);
    QObject::connect(field, &QLineEdit::textChanged, tie, [tie, write = std::move(write)](const QString& text) {
        if (tie->busy) return;
        const QScopedValueRollback passing(tie->busy, true);
        write(text);
    });
}

void showFieldText(QLineEdit* field, const QString& text) {
    if (field->text() == text) return;
    FieldTextTie* tie = tieOf(field);
    if (!tie) {
        field->setText(text);
        return;
    }
    if (tie->busy) return;
    const QScopedValueRollback passing(tie->busy, true);
    field->setText(text);
}

}
