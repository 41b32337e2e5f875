// A sortable table's column headers from the keyboard: Tab reaches the header row, the arrows move
// between its shown sections, Space or Return sorts as a click does, and the ring is on the
// section the keyboard is on.

#include "kit/ui/HeaderSectionKeys.hpp"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

class HeaderSectionKeysTest : public ::testing::Test {
protected:
    HeaderSectionKeysTest() {
        HeaderSectionKeys::install();
        auto* column = new QVBoxLayout(&window_);
        column->addWidget(search_);
        for (const auto& [term, rank] : {std::pair{"photo", 3}, {"editor", 1}, {"camera", 2}}) {
            model_.appendRow({new QStandardItem(QString::fromLatin1(term)), new QStandardItem(QString::number(rank)),
                              new QStandardItem(QStringLiteral("hidden"))});
        }
        table_->setModel(&model_);
        // Tab leaves the table, as the application's tables do.
        table_->setTabKeyNavigation(false);
        table_->setSortingEnabled(true);
        table_->sortByColumn(0, Qt::AscendingOrder);
        column->addWidget(table_);
        window_.resize(400, 300);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QHeaderView* header() const { return table_->horizontalHeader(); }
    QString firstTerm() const { return table_->model()->index(0, 0).data().toString(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    QWidget window_;
    QLineEdit* search_ = new QLineEdit(&window_);
    QTableView* table_ = new QTableView(&window_);
    QStandardItemModel model_;
};

TEST_F(HeaderSectionKeysTest, TabReachesTheHeaderWhereTheArrowsAndSpaceSort) {
    search_->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 4 && QApplication::focusWidget() != header(); ++step) key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), header());
    // The keyboard starts on the sorted column.
    EXPECT_EQ(HeaderSectionKeys::currentSection(header()), 0);

    key(Qt::Key_Right);
    EXPECT_EQ(HeaderSectionKeys::currentSection(header()), 1);
    key(Qt::Key_Space);
    EXPECT_EQ(header()->sortIndicatorSection(), 1);
    EXPECT_EQ(firstTerm(), QStringLiteral("editor"));
    key(Qt::Key_Return);
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(firstTerm(), QStringLiteral("photo"));

    // A hidden column is passed by; the ends hold.
    table_->setColumnHidden(1, true);
    key(Qt::Key_Home);
    EXPECT_EQ(HeaderSectionKeys::currentSection(header()), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(HeaderSectionKeys::currentSection(header()), 2);
    key(Qt::Key_Right);
    EXPECT_EQ(HeaderSectionKeys::currentSection(header()), 2);
    EXPECT_EQ(HeaderSectionKeys::currentSectionRect(header()),
              QRect(header()->sectionViewportPosition(2), 0, header()->sectionSize(2), header()->height()));

    // Tab goes on past the header.
    key(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), header());
}

TEST_F(HeaderSectionKeysTest, APressIsTheHeadersOwnClick) {
    QSignalSpy clicked(header(), &QHeaderView::sectionClicked);
    HeaderSectionKeys::press(header(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(header()->sortIndicatorSection(), 1);
    EXPECT_EQ(firstTerm(), QStringLiteral("editor"));
}

TEST_F(HeaderSectionKeysTest, AHeaderThatDoesNotSortTakesNoFocus) {
    QTableView plain;
    plain.setModel(&model_);
    plain.show();
    EXPECT_FALSE(plain.horizontalHeader()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(HeaderSectionKeys::currentSection(plain.horizontalHeader()), -1);
}

} // namespace
} // namespace palvenor
