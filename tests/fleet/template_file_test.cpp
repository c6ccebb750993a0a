// The template and vars files of apply: what they hold, and every problem named by its line.

#include "fleet/template_file.h"

#include "fleet/intended_state.h"

#include <gtest/gtest.h>

namespace rx5::fleet {
namespace {

// Follows template and vars texts from parsing to the filled values. parseTemplate checks the keys
// against parameterKeys() and cuts each value into pieces, parseVars reads the CSV table, and
// fillTemplate joins the pieces with one row of that table. The parsers and fillTemplate return a
// variant, so the tests take either the result or a FileProblem with a line and a text. The
// problem texts are compared word for word, so rewording a message means changing its case here
// too.
TEST(TemplateFile, ReadsKeysValuesAndPlaceholders) {
    const auto parsed = parseTemplate(
        "# the fleet's settings\r\n"
        "\n"
        "wlan_group_id=Hall {site} #2\r\n"
        " time_diff = -05:00\n"
        "smtp_server_name={{mail}}.{domain}\n"
        "gateway_addr=\n",
        parameterKeys());
    const auto& lines = std::get<std::vector<TemplateLine>>(parsed);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].key, "wlan_group_id");
    // "Hall {site} #2" becomes the text "Hall ", the column site and the text " #2"; a '#' inside
    // a value starts no comment.
    ASSERT_EQ(lines[0].pieces.size(), 3u);
    EXPECT_EQ(lines[0].pieces[1].column, true);
    EXPECT_EQ(lines[0].pieces[1].text, "site");
    EXPECT_EQ(lines[0].pieces[2].text, " #2");
    // The value is everything after '=': blanks too.
    EXPECT_EQ(lines[1].key, "time_diff");
    EXPECT_EQ(lines[1].pieces[0].text, " -05:00");

    VarsTable vars;
    vars.columns = {"host", "site", "domain"};
    vars.rows = {{4, {"10.0.0.5", "B", "example.com"}}};
    // Doubled braces become single ones and are not looked up: "{{mail}}.{domain}" gives "{mail}."
    // followed by the domain cell, although the table has no column mail.
    const auto values = std::get<TemplateValues>(fillTemplate(lines, &vars, &vars.rows[0]));
    EXPECT_EQ(values, (TemplateValues{{"wlan_group_id", "Hall B #2"},
                                      {"time_diff", " -05:00"},
                                      {"smtp_server_name", "{mail}.example.com"},
                                      {"gateway_addr", ""}}));
}

TEST(TemplateFile, NamesEachProblemWithItsLine) {
    // "ip_addr" is the start of a real key and "login_idx" a real key with a letter added, so a
    // key has to match as a whole. A repeated key is reported at its second line, with the first
    // line named in the text.
    const std::pair<const char*, FileProblem> cases[] = {
        {"time_diff=+09:00\nwlan_group_id\n", {2, "a line is KEY=VALUE"}},
        {"ip_addr=10.0.0.1\n", {1, "unknown key 'ip_addr'"}},
        {"login_idx=a\n", {1, "unknown key 'login_idx'"}},
        {"time_diff=+09:00\n\ntime_diff=-05:00\n", {3, "time_diff already has line 1"}},
        {"wlan_group_id=Hall {site\n",
         {1, "a '{' without its '}' (write {{ for the brace itself)"}},
        {"wlan_group_id=Hall }\n", {1, "a '}' without its '{' (write }} for the brace itself)"}},
        {"wlan_group_id={a b}\n",
         {1, "'{a b}' names no column (letters, digits, '_', '-' and '.')"}},
        {"wlan_group_id={}\n", {1, "'{}' names no column (letters, digits, '_', '-' and '.')"}},
    };
    for (const auto& [text, problem] : cases) {
        const auto parsed = parseTemplate(text, parameterKeys());
        const auto* found = std::get_if<FileProblem>(&parsed);
        // get_if gives nullptr when the text was accepted. The assertion then ends the test before
        // found is dereferenced, so later cases do not run.
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(found->line, problem.line) << text;
        EXPECT_EQ(found->text, problem.text) << text;
    }
}

TEST(TemplateFile, FillingNamesTheLineOfAMissingColumn) {
    const auto lines = std::get<std::vector<TemplateLine>>(
        parseTemplate("time_diff=+09:00\nwlan_group_id=Hall {site}\n", parameterKeys()));
    const auto noVars = std::get<FileProblem>(fillTemplate(lines, nullptr, nullptr));
    EXPECT_EQ(noVars.line, 2);
    EXPECT_EQ(noVars.text, "{site} needs a row of --vars FILE");
    VarsTable vars;
    // Here a row is at hand, but its column is called room, which leads to a different message
    // than having no row.
    vars.columns = {"host", "room"};
    vars.rows = {{2, {"10.0.0.5", "B"}}};
    const auto noColumn = std::get<FileProblem>(fillTemplate(lines, &vars, &vars.rows[0]));
    EXPECT_EQ(noColumn.line, 2);
    EXPECT_EQ(noColumn.text, "the vars file has no column site");
    // Without placeholders no vars file is needed.
    EXPECT_TRUE(std::holds_alternative<TemplateValues>(fillTemplate(
        std::get<std::vector<TemplateLine>>(parseTemplate("time_diff=+09:00\n", parameterKeys())),
        nullptr, nullptr)));
}

TEST(VarsFile, ReadsCsvWithAHostColumn) {
    const auto parsed = parseVars(
        "# sites\r\n"
        "site, host ,essid\r\n"
        "\r\n"
        "A, 10.0.0.5, \"Hall \"\"A\"\", east\"\r\n"
        "B,RX5-b.Example,\n");
    const auto& vars = std::get<VarsTable>(parsed);
    EXPECT_EQ(vars.columns, (std::vector<std::string>{"site", "host", "essid"}));
    // The heading is " host " with blanks around it and in second place, so it is found by its
    // trimmed name and not by its position.
    EXPECT_EQ(vars.hostColumn, 1u);
    ASSERT_EQ(vars.rows.size(), 2u);
    EXPECT_EQ(vars.rows[0].line, 4);
    // The blank before the opening quote is dropped, the comma inside the quotes does not split
    // the cell, and each doubled quote becomes one.
    EXPECT_EQ(vars.rows[0].cells, (std::vector<std::string>{"A", "10.0.0.5", "Hall \"A\", east"}));
    // The comma at the end of the line makes a third, empty cell, so the row still matches the
    // three headings.
    EXPECT_EQ(vars.rows[1].cells, (std::vector<std::string>{"B", "RX5-b.Example", ""}));
    // The lookup ignores case. It returns a pointer into vars.rows, so the result is good only
    // while that vector stays unchanged.
    EXPECT_EQ(rowOfHost(vars, "rx5-b.example"), &vars.rows[1]);
    EXPECT_EQ(rowOfHost(vars, "10.0.0.6"), nullptr);
}

TEST(VarsFile, NamesEachProblemWithItsLine) {
    const std::pair<const char*, FileProblem> cases[] = {
        {"", {0, "no heading line"}},
        {"# only a comment\n", {0, "no heading line"}},
        {"site,essid\n", {1, "the heading names no column host"}},
        {"host,site,site\n", {1, "the column site is named twice"}},
        {"host,my site\n", {1, "'my site' is no column name (letters, digits, '_', '-' and '.')"}},
        {"host,site\n10.0.0.5\n", {2, "1 cells, but the heading has 2 columns"}},
        {"host,site\n10.0.0.5,A,B\n", {2, "3 cells, but the heading has 2 columns"}},
        {"host,site\n,A\n", {2, "the host cell is empty"}},
        {"host,site\n10.0.0.5,A\n\n10.0.0.5,B\n", {4, "the host 10.0.0.5 already has line 2"}},
        {"host,site\n10.0.0.5,\"A\n", {2, "a quoted cell does not end on its line"}},
        {"host,site\n10.0.0.5,\"A\" B\n", {2, "text after a quoted cell"}},
        {"host,site\n10.0.0.5,A\"B\n", {2, "a quote inside an unquoted cell"}},
    };
    for (const auto& [text, problem] : cases) {
        const auto parsed = parseVars(text);
        const auto* found = std::get_if<FileProblem>(&parsed);
        ASSERT_NE(found, nullptr) << text;
        EXPECT_EQ(found->line, problem.line) << text;
        EXPECT_EQ(found->text, problem.text) << text;
    }
}

}  // namespace
}  // namespace rx5::fleet
