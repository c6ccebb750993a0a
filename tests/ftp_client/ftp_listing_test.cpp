/*
 * Checks the two parsers of FTP directory listings. The parameterized cases give parseListLine one
 * line each and compare the result with the expected entry, or with nullopt for a line that names
 * nothing. A last test sends several lines through parseListing, where splitting and order matter
 * too.
 */
#include "ftp_listing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace ovftp;
struct LineCase {
    const char* line;
    std::optional<ListEntry> expected;
    // gtest finds this by argument lookup and prints the listing line when a case fails; without
    // it the parameter would show up as raw bytes of the struct.
    friend void PrintTo(const LineCase& line, std::ostream* out) { *out << line.line; }
};

class FtpListingLine : public testing::TestWithParam<LineCase> {};

TEST_P(FtpListingLine, Parses) {
    EXPECT_EQ(parseListLine(GetParam().line), GetParam().expected) << GetParam().line;
}

// Runs of blanks separate the columns, but inside a name they count: the two spaces in "name with
// spaces.txt" must survive. A Unix folder keeps its size column (4096), while <DIR> in the DOS
// form stands where the size would be and gives 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, FtpListingLine,
    testing::Values(
        // pyftpdlib and ls -l
        LineCase{"-rw-r--r--   1 owner    group        1024 Dec 16 05:10 a.xml",
                 ListEntry{"a.xml", 1024}},
        LineCase{"-rw-r--r-- 1 owner group 7 Jan  3  2023 name with  spaces.txt",
                 ListEntry{"name with  spaces.txt", 7}},
        LineCase{"drwxr-xr-x 2 owner group 4096 Dec 16 05:10 www", ListEntry{"www", 4096}},
        LineCase{"lrwxrwxrwx 1 owner group 5 Dec 16 05:10 link -> a.xml", ListEntry{"link", 5}},
        // No group column.
        LineCase{"-rw-r--r-- 1 owner 1025 Dec 16 05:10 b.xml", ListEntry{"b.xml", 1025}},
        // EUC-JP name bytes pass through.
        LineCase{"-rw-r--r-- 1 o g 3 Dec 16 05:10 \xA4\xA2.txt", ListEntry{"\xA4\xA2.txt", 3}},
        // DOS form, as IIS and Windows devices write it.
        LineCase{"12-16-24  05:10AM                 1024 a.xml", ListEntry{"a.xml", 1024}},
        LineCase{"12-16-2024  05:10PM       <DIR>          www", ListEntry{"www", 0}},
        LineCase{"01-02-24  11:59PM  0 two  spaces.txt", ListEntry{"two  spaces.txt", 0}},
        // Lines that name nothing.
        LineCase{"total 8", std::nullopt}, LineCase{"", std::nullopt},
        LineCase{"-rw-r--r-- 1 owner group big Dec 16 05:10 a.xml", std::nullopt},
        LineCase{"12-16-24  05:10AM  1024", std::nullopt},
        // Entries without a name: a link whose name is empty, a line ending after the time.
        LineCase{"lrwxrwxrwx 1 u g 7 Feb 2 12:00  -> t", std::nullopt},
        LineCase{"-rw-r--r-- 1 u g 7 Feb 2 12:00 ", std::nullopt}));

TEST(FtpListing, SplitsCrlfAndLfLinesInServerOrder) {
    // The total line adds no entry, and the last line counts although no line end follows it. Both
    // listing forms may appear in one listing.
    const std::string listing =
        "total 2\r\n"
        "-rw-r--r-- 1 o g 10 Dec 16 05:10 B.XML\r\n"
        "-rw-r--r-- 1 o g 20 Dec 16 05:10 a.xml\n"
        "12-16-24  05:10AM  30 c.xml";
    const std::vector<ListEntry> expected = {{"B.XML", 10}, {"a.xml", 20}, {"c.xml", 30}};
    EXPECT_EQ(parseListing(listing), expected);
}

}  // namespace
