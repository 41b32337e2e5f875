// Text fields as a screen reader edits them: every edit is typed, with what typing checks and tells,
// and a password's text never leaves the field.

#include "kit/ui/AccessibleLineEdit.hpp"

#include <QAccessible>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "support/QStringPrinter.hpp"

namespace palvenor {
namespace {

QAccessibleInterface* accessible(QLineEdit* field) { return QAccessible::queryAccessibleInterface(field); }

// As the application does, before the first field is made.
class AccessibleLineEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installAccessibleLineEdits(); }
};

// One edit and its outcome. The loop below applies setUp, sets the text to before, runs edit
// through the accessible interface and compares the field with after.
struct EditCase {
    // Printed when the case fails, to tell which row it was.
    const char* name;
    std::function<void(QLineEdit&)> setUp;
    const char* before;
    std::function<void(QAccessibleInterface*)> edit;
    const char* after;
};

TEST_F(AccessibleLineEditTest, AnEditHoldsToWhatTypingHoldsTo) {
    // Makes an edit that replaces the whole text, from 0 to the character count. It keeps the
    // pointer and not a copy, so the text must outlive the case, as a literal does.
    const auto replaceAll = [](const char* text) {
        return [text](QAccessibleInterface* field) {
            field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(),
                                                        QString::fromUtf8(text));
        };
    };
    // Where the text is cut: "ab" with a limit of 4 has room for two, so "xyz" put in at 1 becomes
    // "xy" and gives "axyb". A span's end is not part of it: 5 to 12 takes " editor" away and
    // leaves "photo".
    const EditCase cases[] = {
        {"the validator refuses letters in a number", [](QLineEdit& field) { field.setValidator(new QIntValidator(&field)); },
         "12", replaceAll("walk"), "12"},
        {"the validator takes a number", [](QLineEdit& field) { field.setValidator(new QIntValidator(&field)); }, "12",
         replaceAll("345"), "345"},
        {"a full field takes nothing more", [](QLineEdit& field) { field.setMaxLength(4); }, "abcd",
         [](QAccessibleInterface* field) { field->editableTextInterface()->insertText(0, QStringLiteral("xy")); },
         "abcd"},
        {"a long text is cut to the room left", [](QLineEdit& field) { field.setMaxLength(4); }, "ab",
         [](QAccessibleInterface* field) { field->editableTextInterface()->insertText(1, QStringLiteral("xyz")); },
         "axyb"},
        {"a read-only field refuses", [](QLineEdit& field) { field.setReadOnly(true); }, "fixed", replaceAll("walk"),
         "fixed"},
        {"the value set is typed", [](QLineEdit& field) { field.setValidator(new QIntValidator(&field)); }, "12",
         [](QAccessibleInterface* field) { field->setText(QAccessible::Value, QStringLiteral("walk")); }, "12"},
        {"a span is deleted", [](QLineEdit&) {}, "photo editor",
         [](QAccessibleInterface* field) { field->editableTextInterface()->deleteText(5, 12); }, "photo"},
    };
    for (const EditCase& each : cases) {
        // A new field for each case, so that no validator, limit or read-only state carries over
        // to the next.
        QLineEdit field;
        each.setUp(field);
        field.setText(QString::fromUtf8(each.before));
        each.edit(accessible(&field));
        EXPECT_EQ(field.text(), QString::fromUtf8(each.after)) << each.name;
    }
}

TEST_F(AccessibleLineEditTest, AnEditIsToldAsTypingIsAndCanBeUndone) {
    QLineEdit field(QStringLiteral("photo"));
    // QLineEdit sends textEdited for a user's edits and not for setText(), so one signal shows
    // that the text went in as typing does.
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    accessible(&field)->editableTextInterface()->insertText(5, QStringLiteral(" editor"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.first().first().toString(), QStringLiteral("photo editor"));
    // setText() would have cleared the undo history; here one step takes the whole insertion back.
    field.undo();
    EXPECT_EQ(field.text(), QStringLiteral("photo"));
}

TEST_F(AccessibleLineEditTest, APasswordsTextNeverLeavesTheField) {
    // The echo modes that hide the text in different ways: as mask characters, not at all, or
    // hidden except while it is being edited.
    for (const auto mode : {QLineEdit::Password, QLineEdit::NoEcho, QLineEdit::PasswordEchoOnEdit}) {
        QLineEdit field(QStringLiteral("secret"));
        field.setEchoMode(mode);
        QAccessibleInterface* reader = accessible(&field);
        EXPECT_TRUE(reader->state().passwordEdit);
        // The value may be a mask, so it is checked for not holding the text and not for being
        // empty.
        EXPECT_FALSE(reader->text(QAccessible::Value).contains(QStringLiteral("secret")));
        EXPECT_TRUE(reader->textInterface()->text(0, 6).isEmpty());
        int start = 0;
        int end = 0;
        // Words and single characters are asked for too, since either could give the text away
        // piece by piece. The two offsets are there because the calls need them; their values are
        // not checked.
        EXPECT_TRUE(reader->textInterface()->textAtOffset(2, QAccessible::WordBoundary, &start, &end).isEmpty());
        EXPECT_TRUE(reader->textInterface()->textAfterOffset(0, QAccessible::CharBoundary, &start, &end).isEmpty());
    }
}

TEST_F(AccessibleLineEditTest, ACharactersPlaceLeadsBackToIt) {
    QLineEdit field(QStringLiteral("photo editor"));
    field.resize(300, 30);
    field.show();
    // The cursor stands at none of the offsets tried below, so an answer taken from the cursor
    // would fail.
    field.setCursorPosition(3);
    QAccessibleTextInterface* text = accessible(&field)->textInterface();
    // The first character, one inside and the last of twelve.
    for (const int offset : {0, 4, 11}) {
        const QRect place = text->characterRect(offset);
        ASSERT_FALSE(place.isEmpty()) << offset;
        // The point lies just inside the left edge, where rounding to the nearest gap between
        // characters still gives this offset and not the next one.
        EXPECT_EQ(text->offsetAtPoint(place.topLeft() + QPoint(1, place.height() / 2)), offset) << offset;
    }
    EXPECT_EQ(text->text(6, 12), QStringLiteral("editor"));
}

} // namespace
} // namespace palvenor
