/*
 * Follows mapped files through opening, moving, closing and failing, using real files in a
 * temporary directory. Data() tells an open empty file, which has a pointer, from a closed one,
 * which has none.
 */
#include "platform/files.h"

#include "platform_test_util.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <utility>

using namespace platform;

TEST(MappedFileTest, MapsSmallAndEmptyFilesAndReportsErrors) {
    CTempDir dir;
    { std::ofstream(dir / "small.bin", std::ios::binary) << std::string("\x01\x02\x00\xFF", 4); }
    { std::ofstream(dir / "empty.bin", std::ios::binary); }

    CMappedFile small;
    ASSERT_TRUE(small.Open(dir / "small.bin"));
    ASSERT_EQ(small.Size(), 4u);
    EXPECT_EQ(small.Data()[0], 0x01);
    EXPECT_EQ(small.Data()[3], 0xFF);

    CMappedFile moved(std::move(small));
    EXPECT_FALSE(small.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_EQ(moved.Data()[1], 0x02);

    CMappedFile empty;
    // Starts at a value that is not success, so the 0 below proves that Open wrote it.
    int error = -1;
    ASSERT_TRUE(empty.Open(dir / "empty.bin", &error));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_NE(empty.Data(), nullptr);
    // Assigns over an object that is already open, replacing its empty file with the four bytes.
    empty = std::move(moved);
    EXPECT_EQ(empty.Size(), 4u);
    empty.Close();
    EXPECT_FALSE(empty.IsOpen());
    EXPECT_EQ(empty.Data(), nullptr);

    CMappedFile missing;
    EXPECT_FALSE(missing.Open(dir / "missing.bin", &error));
    EXPECT_EQ(error, ENOENT);
    // Opening a directory for reading succeeds on POSIX systems, so it has to be refused
    // separately.
    EXPECT_FALSE(missing.Open(dir.Path(), &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_FALSE(missing.IsOpen());
}
