/*
 * Checks that a PublishedValue can be read through a separate reader, which sees each new value,
 * works from another thread and keeps the last value after the owner is destroyed.
 */
#include "app/bridge/PublishedValue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace kestravo {
namespace {

TEST(PublishedValue, AReaderGetsTheValueLastPublishedAndOutlivesItsOwner) {
    auto value = std::make_unique<PublishedValue<std::string>>("first");
    const auto read = value->reader();
    EXPECT_EQ(read(), "first");
    value->publish("second");
    EXPECT_EQ(read(), "second");
    value.reset();
    EXPECT_EQ(read(), "second");
}

// Read while published on another thread, a value is always one that was published, whole.
TEST(PublishedValue, AReaderOnAnotherThreadSeesOnlyWholeValues) {
    const std::string shortText = "a";
    // The lengths differ widely, 1 and 4096, so a read that mixed the two would equal neither. Odd
    // rounds publish the long text and even ones the short.
    const std::string longText(4096, 'b');
    PublishedValue<std::string> value(shortText);
    std::atomic<bool> done = false;
    std::atomic<bool> torn = false;
    std::thread reader([read = value.reader(), &done, &torn, &shortText, &longText] {
        while (!done) {
            const std::string seen = read();
            if (seen != shortText && seen != longText) torn = true;
        }
    });
    for (int i = 0; i < 10'000; ++i) value.publish(i % 2 ? longText : shortText);
    done = true;
    reader.join();
    EXPECT_FALSE(torn);
}

}
}
