/*
 * Checks that the log removes rich-text tags from the lines it echoes to stderr, while its stored
 * entries keep them, and that text merely resembling a tag stays whole.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/log/RichText.h"

namespace {

TEST(LogTest, TerminalLinesLoseTheirTagsWhileTheCapturedEntryKeepsThem) {
    Engine::Log log;
    log.SetEcho(true);
    testing::internal::CaptureStderr();
    log.Info("<b>File saved at: </b>/data/brask.dat");
    log.Warning("<color=#FF0000>lost</color> <size=20>big</size>");
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "File saved at: /data/brask.dat\nwarning: lost big\n");
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].text, "<b>File saved at: </b>/data/brask.dat");
}

TEST(LogTest, OnlyRichTextTagsAreRemoved) {
    // What stays whole: loose angle brackets, an unknown tag name, a colour without a value and a
    // tag missing its closing bracket. Both of two nested tags go.
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"<i>quiet</i>", "quiet"},
        {"a < b > c", "a < b > c"},
        {"<none> and <color=>", "<none> and <color=>"},
        {"unclosed <b", "unclosed <b"},
        {"<b><b>twice</b></b>", "twice"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::StripRichText(c.text), c.plain) << c.text;
}

}  // namespace
