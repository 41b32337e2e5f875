// A field tied to its model: every way its text changes reaches the model, and the model's own
// text comes back into it without going round again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "app/design/FieldText.hpp"
#include "support/AssistiveTechnology.hpp"

namespace kestravo {
namespace {

// A model that echoes each text it is given back into the field, as a view's change signal does.
class FieldTextTest : public ::testing::Test {
protected:
    FieldTextTest() {
        bindFieldText(&field, [this](const QString& text) {
            written << text;
            showFieldText(&field, echo ? echo(text) : text);
        });
        field.show();
        field.setFocus();
    }

    QLineEdit field;
    QStringList written;
    std::function<QString(const QString&)> echo;
};

TEST_F(FieldTextTest, EveryWayTheTextChangesReachesTheModel) {
    const struct {
        const char* way;
        QString typedBefore;
        std::function<void(QLineEdit&)> change;
        QString text;
    } ways[] = {
        {"typing", {}, [](QLineEdit& field) { QTest::keyClicks(&field, QStringLiteral("ab")); }, QStringLiteral("ab")},
        {"a paste", {},
         [](QLineEdit& field) {
             QApplication::clipboard()->setText(QStringLiteral("pasted"));
             field.paste();
         },
         QStringLiteral("pasted")},
        {"an undo", QStringLiteral("x"), [](QLineEdit& field) { field.undo(); }, QString()},
        {"an input method", {},
         [](QLineEdit& field) {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral(u"\u65e5\u672c"));
             QApplication::sendEvent(&field, &commit);
         },
         QStringLiteral(u"\u65e5\u672c")},
        {"assistive technology", {},
         [](QLineEdit& field) { ASSERT_TRUE(testing::fillThroughAccessibility(&field, QStringLiteral("spoken"))); },
         QStringLiteral("spoken")},
    };
    for (const auto& way : ways) {
        field.clear();
        QTest::keyClicks(&field, way.typedBefore);
        written.clear();
        way.change(field);
        ASSERT_FALSE(written.isEmpty()) << way.way;
        EXPECT_EQ(written.back(), way.text) << way.way;
    }
}

TEST_F(FieldTextTest, TheModelsTextIsShownWithoutGoingRoundAgain) {
    showFieldText(&field, QStringLiteral("stored"));
    EXPECT_EQ(field.text(), QStringLiteral("stored"));
    EXPECT_TRUE(written.isEmpty());

    // A model that answers each change with text of its own: the field being written keeps what
    // it shows, its cursor where the user left it, and the change is written once.
    echo = [](const QString& text) { return text.toUpper(); };
    field.setCursorPosition(2);
    QTest::keyClicks(&field, QStringLiteral("x"));
    EXPECT_EQ(written, QStringList{QStringLiteral("stxored")});
    EXPECT_EQ(field.text(), QStringLiteral("stxored"));
    EXPECT_EQ(field.cursorPosition(), 3);
}

}
}
