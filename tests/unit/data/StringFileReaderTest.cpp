// The key/value text reader handed to the text-correction hooks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "data/StringFileReader.h"

namespace {

// Feeds small in-memory texts and one temporary file to a reader, then checks the stored pairs
// through GetString and the strings container. Each Parse replaces what an earlier one stored, and
// ReadFile reports failure by its return value. A lookup that finds nothing gives null= followed
// by the key.
TEST(StringFileReader, ParsesKeyBeforeTheFirstSpaceAndSkipsLinesWithout) {
    StringFileReader reader;
    // Seven lines leave four entries: nospace and the blank line contain no space and are dropped,
    // the second key line overwrites the first, and the last line starts with its space, so tail
    // is stored under the empty key.
    reader.Parse("title Star map\nnospace\r\nkey value with  spaces\r\nempty \nkey later wins\n\n tail");
    EXPECT_EQ(reader.GetString("title"), "Star map");
    EXPECT_EQ(reader.GetString("key"), "later wins");
    EXPECT_EQ(reader.GetString("empty"), "");
    EXPECT_EQ(reader.GetString(""), "tail");
    EXPECT_EQ(reader.GetString("nospace"), "null=nospace");
    EXPECT_EQ(reader.strings.size(), 4u);
}

TEST(StringFileReader, AbsentKeyOrNoFileGivesNullMarker) {
    StringFileReader reader;
    EXPECT_EQ(reader.GetString("missing"), "null=missing");
    reader.Parse("a b");
    EXPECT_EQ(reader.GetString("A"), "null=A");
    EXPECT_EQ(StringFileReader::ErrorFlag, 5);
}

TEST(StringFileReader, ANewTextReplacesTheOldOne) {
    StringFileReader reader;
    reader.Parse("a 1\nb 2");
    reader.Parse("b 3");
    EXPECT_EQ(reader.GetString("a"), "null=a");
    EXPECT_EQ(reader.GetString("b"), "3");
}

TEST(StringFileReader, ReadFile) {
    StringFileReader reader;
    EXPECT_FALSE(reader.ReadFile(std::string(QUORVIA_BINARY_DIR) + "/no-such-strings.txt"));
    EXPECT_FALSE(reader.ReadFile(QUORVIA_BINARY_DIR)) << "a folder is not a file";

    const std::string path = std::string(QUORVIA_BINARY_DIR) + "/string-file-reader-test.txt";
    {
        // The inner scope closes the stream, so the bytes have reached the file before ReadFile
        // opens it.
        std::ofstream out(path, std::ios::binary);
        out << "name \xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F\n";
    }
    ASSERT_TRUE(reader.ReadFile(path));
    EXPECT_EQ(reader.GetString("name"), "\xE5\xA4\xA9\xE7\x8B\xBC\xE6\x98\x9F");
    std::remove(path.c_str());
}

}  // namespace
