// Every multi-line field passes Tab and Shift+Tab on, as one-line fields do: the keyboard moves
// through them instead of typing a tab into the text and staying there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "app/views/ChildByName.hpp"
#include "app/appleads/AppleAdsSettingsView.hpp"
#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/SelectableText.hpp"
#include "app/optimizer/OptimizerDraftView.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "app/research/NotesField.hpp"
#include "kit/ui/PalvenorAcknowledgementsView.hpp"
#include "support/InMemorySecretStore.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

// The screens' models, for the views that need one.
struct Models {
    // Built from top to bottom: the container takes its limiter, client and clock from the
    // harness, and both view models take the container and the jobs. Moving a member above one
    // that it uses would hand over something not yet constructed.
    testing::StoreHarness h;
    EngineContainer container{AppDatabase::inMemory(), h.limiter, h.client, h.clock, h.endpoints()};
    BackgroundJobs jobs;
    OptimizerViewModel optimizer{container, jobs};
    AppleAdsSettingsViewModel appleAds{container, std::make_shared<testing::InMemorySecretStore>(),
                                       EngineContainer::oneOffAppleAdsClients(h.endpoints(), h.clock, h.sleeper),
                                       jobs, h.clock};
};

// One case of the suite: how to build a view and which field in it to test.
struct MultiLineField {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and has to be unique in the suite.
    const char* name;
    // The view that holds the field, made in the window.
    std::function<QWidget*(QWidget* window, Models& models)> make;
    // The object name by which the fixture finds the field once the view is in the window.
    const char* field;
};
// GoogleTest finds this by argument-dependent lookup and prints a case by its name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const MultiLineField& field, std::ostream* out) { *out << field.name; }

// The field between two one-line fields, so that the focus has somewhere to go either way.
class MultiLineFieldsTest : public ::testing::TestWithParam<MultiLineField> {
protected:
    MultiLineFieldsTest() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(GetParam().make(&window, models));
        column->addWidget(after);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, so hasFocus could not hold before this. It is an
        // EXPECT because the ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field = testing::child<QAbstractScrollArea>(window, QString::fromLatin1(GetParam().field));
    }

    // The two Qt classes share QAbstractScrollArea as a base but no way to read the text, hence
    // the casts. A field of the suite has to be one of the two, as the second cast is used without
    // a check.
    QString text() const {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->toPlainText();
        return qobject_cast<QTextEdit*>(field)->toPlainText();
    }

    // Stands before the window, so that the window and the views in it are destroyed while the
    // models they refer to are still alive.
    Models models;
    QWidget window;
    // Both line edits are children of the window, which deletes them.
    QLineEdit* before = new QLineEdit(&window);
    QLineEdit* after = new QLineEdit(&window);
    QAbstractScrollArea* field = nullptr;
};

TEST_P(MultiLineFieldsTest, TabAndShiftTabMoveOn) {
    ASSERT_NE(field, nullptr);
    const QString shown = text();
    // The first round is plain Tab, the second Shift+Tab, sent as the Tab key with the Shift
    // modifier. Each round sets the focus again because the one before moved it away.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Tab, modifiers);
        EXPECT_FALSE(field->hasFocus()) << (modifiers ? "Shift+Tab" : "Tab");
        // Catches a tab that was typed into the text even though the focus moved on as well.
        EXPECT_EQ(text(), shown);
    }
}

// A new multi-line field joins the suite with one more entry here; views that need no model ignore
// the second argument.
INSTANTIATE_TEST_SUITE_P(
    Fields, MultiLineFieldsTest,
    ::testing::Values(
        MultiLineField{"InspectorNotes", [](QWidget* window, Models&) { return new NotesField(window); }, "inspectorNotes"},
        MultiLineField{"OptimizerKeywordField",
                       [](QWidget* window, Models& models) { return new OptimizerDraftView(models.optimizer, window); },
                       "optimizerKeywordField"},
        MultiLineField{"AppleAdsPublicKey",
                       [](QWidget* window, Models& models) {
                           // Called before the view is built, so that the view starts from a model
                           // that has already been told to make its key.
                           models.appleAds.generateKey();
                           return new AppleAdsSettingsView(models.appleAds, window);
                       },
                       "appleAdsPublicKey"},
        MultiLineField{"InspectorTerm",
                       [](QWidget* window, Models&) {
                           auto* term = new SelectableText(rampFont(palvenor::PalvenorType::Style::title2),
                                                           palvenor::Paint::system(palvenor::SystemColor::label),
                                                           window);
                           // The widget is built here without its screen, so it gets the name the
                           // fixture looks for. The text gives the comparison after each key
                           // something to compare.
                           term->setObjectName(QStringLiteral("inspectorTerm"));
                           term->setText(QStringLiteral("grid art"));
                           return term;
                       },
                       "inspectorTerm"},
        MultiLineField{"Acknowledgements",
                       [](QWidget* window, Models&) {
                           auto* view = new palvenor::PalvenorAcknowledgementsView(QStringLiteral("Inter: OFL"), window);
                           // The view's inner text field is found by type and named here, as the
                           // fixture looks fields up by name alone.
                           view->findChild<QPlainTextEdit*>()->setObjectName(QStringLiteral("acknowledgementsText"));
                           return view;
                       },
                       "acknowledgementsText"}),
    [](const auto& info) { return std::string(info.param.name); });

}
}
