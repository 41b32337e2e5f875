// The components as widgets: surfaces under themes, the accent, the banner, app icons.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QBoxLayout>
#include <QBuffer>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/design/AppIconSource.hpp"
#include "app/design/AppIconView.hpp"
#include "app/design/Card.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/InlineBanner.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/StatTile.hpp"
#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using namespace palvenor;
using testing::waitUntil;

// Reads the fill of the first look painted for the widget. The widget must have a HazelEffect with
// at least one look, and that look a fill, as nothing is checked here.
QColor cardFillOf(QWidget* card) { return *HazelEffect::of(card)->looks().front().fill; }

TEST(Components, CardsTakeTheThemesSurfaceOrTheDefaultCardSurface) {
    QWidget window;
    auto* card = new Card(QStringLiteral("Keyword"), std::nullopt, nullptr, nullptr, &window);
    auto* tile = new StatTile(QStringLiteral("Ranked"), QStringLiteral("12"), std::nullopt,
                              Paint::system(SystemColor::green), &window);
    EXPECT_EQ(cardFillOf(card), Hazelmere::cardSurface(false));
    EXPECT_EQ(cardFillOf(tile), Hazelmere::cardSurface(false));
    EXPECT_DOUBLE_EQ(HazelEffect::of(card)->looks().front().radius, 12);

    // The theme is set on the window after both cards exist, so they must pick up an ancestor's
    // change without being rebuilt.
    setPalvenorThemeID(&window, QStringLiteral("paper"));
    EXPECT_EQ(cardFillOf(card), colorFromHex(0xFFFDF8));
    EXPECT_EQ(cardFillOf(tile), colorFromHex(0xFFFDF8));
}

// Title, value and detail are one line each however narrow the tile: what cannot fit is elided (the
// value once it has shrunk to 70 %), and each line still says its whole text to assistive technology.
TEST(Components, AStatTileKeepsEachOfItsLinesToOneLine) {
    const QString title = QStringLiteral("Keywords ranked in the top ten of this store");
    const QString value = QStringLiteral("#14.6 of 240 tracked");
    const QString detail = QStringLiteral("\u219112 \u21933 since yesterday in every tracked store");
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // The short tile is the yardstick: its texts are brief, so a line that wrapped in the long
    // tile would make that one taller.
    auto* shortTile = new StatTile(QStringLiteral("Ranked"), QStringLiteral("12"), QStringLiteral("of 240"),
                                   Paint::system(SystemColor::label), &window);
    auto* longTile = new StatTile(title, value, detail, Paint::system(SystemColor::label), &window);
    for (StatTile* tile : {shortTile, longTile}) {
        tile->setFixedWidth(120);
        // Without top alignment the row could stretch both tiles to one height, and the comparison
        // below would prove nothing.
        row->addWidget(tile, 0, Qt::AlignTop);
    }
    window.show();
    testing::drainEvents();

    EXPECT_EQ(longTile->height(), shortTile->height());
    const auto labels = longTile->findChildren<KitLabel*>();
    // The two labels are the title and the detail. The value is drawn by a FittedValue, checked
    // separately below.
    ASSERT_EQ(labels.size(), 2);
    for (const KitLabel* label : labels) {
        const QString whole = label->text();
        EXPECT_TRUE(whole == title || whole == detail) << whole.toStdString();
        EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
        // queryAccessibleInterface takes a non-const object, hence the cast; the label is only
        // read.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<KitLabel*>(label))->text(QAccessible::Name), whole);
    }
    const FittedValue* fitted = longTile->valueView();
    // The scale stops at 0.7 even though the text is still too wide, and the rest is elided.
    EXPECT_DOUBLE_EQ(fitted->scaleFor(fitted->width()), 0.7);
    EXPECT_TRUE(fitted->shownText().endsWith(QChar(0x2026))) << fitted->shownText().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<FittedValue*>(fitted))->text(QAccessible::Name), value);
}

TEST(Components, TheAccentIsTheThemesOrTheSystemAccent) {
    QWidget window;
    auto* content = new QWidget(&window);
    applyAppAccent(content);
    // This child is created after the accent was applied to its parent, so it has to find the
    // accent through its ancestors.
    auto* child = new QWidget(content);
    EXPECT_EQ(KitEnvironment::of(child).accentColor(), systemColor(SystemColor::controlAccent, false));
    setPalvenorThemeID(&window, QStringLiteral("paper"));
    EXPECT_EQ(KitEnvironment::of(child).accentColor(), colorFromHex(0xB4572E));
}

TEST(Components, TheBannerSaysWhatItIsAndAsksItsOwnerToDismissIt) {
    QWidget window;
    // The message contains markup on purpose: shown as plain text, the tags stay visible as
    // characters.
    auto* banner = new InlineBanner(QStringLiteral("<b>1</b> keyword failed"), &window);
    QSignalSpy dismissed(banner, &InlineBanner::dismissed);
    EXPECT_EQ(banner->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(banner->dismissButton()->accessibleName(), QStringLiteral("Dismiss"));
    banner->dismissButton()->click();
    EXPECT_EQ(dismissed.count(), 1);
    // The click only emits the signal; removing the banner is left to the owner. isHidden is used
    // because the window is not shown, which would make isVisible false in any case.
    EXPECT_FALSE(banner->isHidden());
}

TEST(Components, HelpTextsAreShownAsWritten) {
    QWidget widget;
    setHelp(&widget, QStringLiteral("Tom & <i>Jerry</i>"));
    EXPECT_EQ(widget.accessibleName(), QStringLiteral("Tom & <i>Jerry</i>"));
    // The tooltip is escaped and wrapped as rich text, while the accessible name keeps the raw
    // characters.
    EXPECT_EQ(widget.toolTip(), QStringLiteral("<qt>Tom &amp; &lt;i&gt;Jerry&lt;/i&gt;</qt>"));
    // As the tooltip's rich text reads: every character and line break as written.
    const std::pair<QString, QString> shownAs[] = {
        {QStringLiteral("Spring <b>push</b>\nthen the summer sale"),
         QStringLiteral("Spring <b>push</b>\nthen the summer sale")},
        {QStringLiteral("one\r\ntwo\rthree\u2028four\u2029five & six"),
         QStringLiteral("one\ntwo\nthree\nfour\nfive & six")},
    };
    // Each text is rendered as HTML and read back. A carriage return with a line feed counts as
    // one break, and a lone return and the two Unicode separators as one each, so five parts come
    // back with four breaks.
    for (const auto& [text, read] : shownAs) {
        QTextDocument shown;
        shown.setHtml(plainToolTip(text));
        EXPECT_EQ(shown.toPlainText(), read);
    }
    // Empty text stays empty instead of becoming an empty rich text wrapper, and Qt shows no
    // tooltip for an empty string.
    EXPECT_EQ(plainToolTip(QString()), QString());
}

TEST(Components, AMetricBarIsHiddenFromAssistiveTechnology) {
    MetricBar bar(40, Paint::system(SystemColor::green), 60);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);
}

// The picture is 300 by 200, so an icon scaled to fit 128 is 128 wide and 128 * 200 / 300 = 85
// high, the size expected below.
std::string pngBytes() {
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(Components, IconsLoadOnceFromSafeAddressesAndOtherwiseStayPlaceholders) {
    struct Fetched {
        std::mutex mutex;
        std::vector<std::string> urls;
    };
    // The fetch function and the test share this list. The shared pointer keeps it alive as long
    // as the source holds the function, and the mutex covers a fetch running on another thread.
    auto fetched = std::make_shared<Fetched>();
    const auto fetchedUrls = [fetched] {
        std::lock_guard lock(fetched->mutex);
        return fetched->urls;
    };
    const std::string png = pngBytes();
    AppIconSource source([fetched, png](const std::string& url) {
        {
            std::lock_guard lock(fetched->mutex);
            fetched->urls.push_back(url);
        }
        // The address is recorded before the failure is thrown, so failed fetches count in the
        // list too.
        if (url.find("broken") != std::string::npos) throw std::runtime_error("404");
        return png;
    });
    // Both views ask for one address, and the final list holds it once: the second view is served
    // by the first one's fetch.
    AppIconView icon(QStringLiteral("https://icons.example/a.png"), 40, &source);
    AppIconView sameAddress(QStringLiteral("https://icons.example/a.png"), 40, &source);
    ASSERT_TRUE(waitUntil([&] { return icon.hasImage() && sameAddress.hasImage(); }));
    EXPECT_EQ(source.icon(QStringLiteral("https://icons.example/a.png"))->size(), QSize(128, 85));

    // An older app's http address is read at the same host and path over https.
    AppIconView olderApp(QStringLiteral("http://icons.example/older/b.png?size=512"), 40, &source);
    ASSERT_TRUE(waitUntil([&] { return olderApp.hasImage(); }));

    AppIconView broken(QStringLiteral("https://icons.example/broken.png"), 40, &source);
    AppIconView local(QStringLiteral("file:///etc/passwd"), 40, &source);
    AppIconView none(std::nullopt, 40, &source);
    // A failed icon gives no image to wait for, so the test waits for the third recorded address.
    // The file address and the missing one add none.
    ASSERT_TRUE(waitUntil([&] { return fetchedUrls().size() == 3; }));
    // The third address is recorded before its fetch has failed, so pending events are handled
    // before the views are checked for images.
    testing::drainEvents();
    for (const AppIconView* view : {&broken, &local, &none}) EXPECT_FALSE(view->hasImage());
    EXPECT_FALSE(source.icon(QStringLiteral("https://icons.example/broken.png")));
    // The order is certain because each new address was requested only after the earlier ones had
    // loaded.
    EXPECT_EQ(fetchedUrls(),
              (std::vector<std::string>{"https://icons.example/a.png", "https://icons.example/older/b.png?size=512",
                                        "https://icons.example/broken.png"}));
}

TEST(Components, FetchedIconsAreReadFromTheDiskCacheByTheNextSource) {
    QTemporaryDir folder;
    const IconDiskCache cache(folder.filePath(QStringLiteral("icons")).toStdString());
    // The counter is atomic because a fetch may run on another thread than the one reading it.
    auto fetches = std::make_shared<std::atomic<int>>(0);
    const AppIconSource::Fetch fetch = [fetches, png = pngBytes()](const std::string&) {
        ++*fetches;
        return png;
    };
    const QString url = QStringLiteral("https://icons.example/a.png");
    // Gives an empty size when the icon does not arrive in time, so the comparison fails instead
    // of an empty optional being read.
    const auto loaded = [&](AppIconSource& source) {
        return waitUntil([&] { return source.icon(url).has_value(); }) ? source.icon(url)->size() : QSize();
    };

    AppIconSource first(fetch, cache);
    EXPECT_EQ(loaded(first), QSize(128, 85));
    // This source has nothing in memory, so with the fetch count still at one its icon can only
    // have come from the folder it shares with the first.
    AppIconSource next(fetch, cache); // a later start
    EXPECT_EQ(loaded(next), QSize(128, 85));
    EXPECT_EQ(*fetches, 1);

    // A damaged file is fetched again and replaced.
    std::ofstream(cache.fileFor(url.toStdString()), std::ios::binary | std::ios::trunc) << "not a picture";
    // A new source is needed here, as the earlier ones already hold the picture and need not read
    // the damaged file.
    AppIconSource afterDamage(fetch, cache);
    EXPECT_EQ(loaded(afterDamage), QSize(128, 85));
    EXPECT_EQ(*fetches, 2);
    // Reading through the cache shows that the refetched picture was also written back, and not
    // merely kept in memory.
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(*cache.read(url.toStdString()))).isNull());
}

}
}
