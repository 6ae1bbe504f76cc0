/*
 * Checks the UTF-8 stepping helpers and the editing model built for text fields. Positions are
 * byte offsets that must fall on code point starts, while lengths, prefixes and the character
 * limit count code points. Each test runs one editor through a sequence, so every expectation
 * depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "engine/ui/TextEditing.h"

using namespace engine;

TEST(Utf8, StepsOverWholeCodePoints) {
    const std::string s = "a天狼b";  // 1 + 3 + 3 + 1 bytes
    EXPECT_EQ(Utf8Length(s), 4u);
    EXPECT_EQ(Utf8Next(s, 0), 1u);
    EXPECT_EQ(Utf8Next(s, 1), 4u);
    EXPECT_EQ(Utf8Prev(s, 7), 4u);
    EXPECT_EQ(Utf8Prev(s, 4), 1u);
    EXPECT_EQ(Utf8Prefix(s, 2), "a天");
    // A stray continuation byte and a truncated sequence count as single bytes.
    const std::string bad = "x\x80\xe5\xa4";
    EXPECT_EQ(Utf8Length(bad), 3u);
    EXPECT_EQ(Utf8Prev(bad, 2), 1u);
}

TEST(TextEditing, TypingDeletingAndCaretMovesWorkOnChineseText) {
    TextEditing e;
    EXPECT_TRUE(e.Insert("天狼星"));
    EXPECT_EQ(e.Text(), "天狼星");
    EXPECT_EQ(e.Caret(), 9u);
    // The caret goes from byte 9 to 6, so Backspace takes bytes 3 to 5.
    e.MoveLeft();
    EXPECT_TRUE(e.Backspace());  // removes 狼
    EXPECT_EQ(e.Text(), "天星");
    EXPECT_TRUE(e.Insert("A"));
    EXPECT_EQ(e.Text(), "天A星");
    e.MoveHome();
    EXPECT_FALSE(e.Backspace());
    EXPECT_TRUE(e.Delete());
    EXPECT_EQ(e.Text(), "A星");
    e.MoveEnd();
    EXPECT_FALSE(e.Delete());
    e.SetCaret(2);  // inside 星: snaps back to its start
    EXPECT_EQ(e.Caret(), 1u);
}

TEST(TextEditing, SelectionIsReplacedByTypingAndRemovedByDeleting) {
    TextEditing e;
    e.SetText("猎户座");
    e.SelectAll();
    EXPECT_TRUE(e.Insert("星"));
    EXPECT_EQ(e.Text(), "星");
    e.SetText("abcdef");
    e.SetCaret(1);
    // The second argument extends the selection from the caret at 1, so bytes 1 to 3, "bcd", are
    // selected.
    e.SetCaret(4, true);
    EXPECT_EQ(e.SelectionBegin(), 1u);
    EXPECT_EQ(e.SelectionEnd(), 4u);
    EXPECT_TRUE(e.Backspace());
    EXPECT_EQ(e.Text(), "aef");
    // Inserting nothing leaves a selection alone.
    e.SelectAll();
    EXPECT_FALSE(e.Insert(""));
    EXPECT_EQ(e.Text(), "aef");
}

TEST(TextEditing, PasteIsFilteredForSingleLineAndLimited) {
    TextEditing e;
    e.SetCharacterLimit(4);
    // The line break is dropped before the limit is counted; otherwise only three characters would
    // remain.
    EXPECT_TRUE(e.Insert("北\n斗七星很亮"));
    EXPECT_EQ(e.Text(), "北斗七星");
    EXPECT_FALSE(e.Insert("x"));  // full
    EXPECT_FALSE(e.Insert("\r\n"));
    e.SetMultiLine(true);
    // A limit of 0 means unlimited.
    e.SetCharacterLimit(0);
    EXPECT_TRUE(e.Insert("\nz"));
    EXPECT_EQ(e.Text(), "北斗七星\nz");
}

TEST(TextEditing, CompositionShowsAtTheCaretUntilCommitted) {
    TextEditing e;
    e.SetText("ab");
    e.MoveLeft();
    // A composition is only displayed: Text() must not contain it before the commit.
    e.SetComposition("tian");
    EXPECT_EQ(e.Text(), "ab");
    EXPECT_EQ(e.DisplayText(), "atianb");
    e.SetComposition("");
    EXPECT_TRUE(e.Insert("天"));
    EXPECT_EQ(e.DisplayText(), "a天b");
}
