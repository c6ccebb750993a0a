/*
 * Checks that filling a pattern's numbered places and reading the values back out of the finished
 * message are inverses of each other. The parameterised test runs each case both ways. The last
 * test covers messages that do not fit their pattern and percent signs that are not places.
 */
#include "common/message_template.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rx5 {
namespace {

// The test below handles one or two values, so a case needs at least one; further ones would not
// be filled in.
struct TemplateCase {
    const char* pattern;
    std::vector<std::string> values;
    const char* message;
};

class MessageTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(MessageTemplateTest, FillsAndFindsTheValues) {
    const auto& [pattern, values, message] = GetParam();
    std::vector<std::string_view> views(values.begin(), values.end());
    // The values go in as a braced list, whose length is fixed when compiling, hence one call for
    // each count.
    const std::string filled = views.size() == 1 ? fillTemplate(pattern, {views[0]})
                                                 : fillTemplate(pattern, {views[0], views[1]});
    EXPECT_EQ(filled, message);
    // The values come back in the order of their numbers: "1500 bytes of 1023" gives 1023 for %1
    // and then 1500 for %2.
    EXPECT_EQ(matchTemplate(pattern, message), std::optional(values));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTemplateTest,
    ::testing::Values(
        TemplateCase{"The %1 contains a character that the device cannot store.",
                     {"Login ID"},
                     "The Login ID contains a character that the device cannot store."},
        TemplateCase{"The character(s) below cannot be input.\n%1\n (%2)",
                     {"Space < >", "POP User ID"},
                     "The character(s) below cannot be input.\nSpace < >\n (POP User ID)"},
        // A value may hold the text that follows it elsewhere: the last one runs to the end.
        TemplateCase{"The network card \"%1\" cannot be used: %2",
                     {"eth0", "Bad: value (x)"},
                     "The network card \"eth0\" cannot be used: Bad: value (x)"},
        TemplateCase{"Find Command Err rtn = %1, pszError = %2",
                     {"-1", ""},
                     "Find Command Err rtn = -1, pszError = "},
        // Values in another order than they are numbered, as a translation may put them.
        TemplateCase{"%2 bytes of %1", {"1023", "1500"}, "1500 bytes of 1023"}));

TEST(MessageTemplate, OtherMessagesAreNotMadeFromThePattern) {
    const char* pattern = "The network card \"%1\" cannot be used: %2";
    for (const char* message : {"The network card \"eth0\" cannot", "No network card \"eth0\"",
                                "The network card \"eth0 cannot be used: x", ""}) {
        EXPECT_EQ(matchTemplate(pattern, message), std::nullopt) << message;
    }
    // A pattern without places fits only the identical message, and the result is then an empty
    // list rather than nullopt.
    EXPECT_EQ(matchTemplate("Done.", "Done.!"), std::nullopt);
    EXPECT_EQ(matchTemplate("Done.", "Done."), std::optional(std::vector<std::string>{}));
    // A "%" that is no value's place stays as it is.
    EXPECT_EQ(fillTemplate("100% of %1, %3 left", {"x"}), "100% of x, %3 left");
}

}  // namespace
}  // namespace rx5
