/*
 * Checks rx5ctl's command line inside the test process, without starting the program. The first
 * tests hand argument lists to the parse functions and look into the variant that comes back,
 * which holds either the verb's command or a UsageError. The VerbTable tests go through
 * runCommandLine with string streams and compare exit status, output and error text with what the
 * verb table itself says. Help texts are therefore derived from the table, and a new verb is
 * covered without a change here.
 */
#include "rx5ctl/discovery_verbs.h"

#include <gtest/gtest.h>

#include <sstream>

#include "rx5ctl/verb_table.h"

namespace {

using namespace rx5::ctl;

std::vector<std::string> words(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

TEST(CommandLine, SearchTakesItsNetworkOptions) {
    const auto parsed =
        parseSearch(words({"search", "--broadcast", "127.255.255.255", "--send-port", "62017",
                           "--recv-port", "62015", "--json"}));
    // A reference into parsed, which therefore has to be a named variable. Where the result is a
    // temporary, as for defaults below, the command is copied or moved out instead. If the parser
    // returned a UsageError, std::get throws and the test fails.
    const auto& search = std::get<SearchCommand>(parsed);
    EXPECT_EQ(search.network.broadcast, (std::array<std::uint8_t, 4>{127, 255, 255, 255}));
    EXPECT_EQ(search.network.sendPort, 62017);
    EXPECT_EQ(search.network.receivePort, 62015);
    EXPECT_EQ(search.format, ListFormat::Json);
    EXPECT_EQ(search.network.interfaceName, "");
    EXPECT_EQ(search.network.repeat, 1);

    // The bare verb pins the defaults: the limited broadcast address, ports 62102 and 62100, and a
    // table as the format.
    const auto defaults = std::get<SearchCommand>(parseSearch(words({"search"})));
    EXPECT_EQ(defaults.network.broadcast, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(defaults.network.sendPort, 62102);
    EXPECT_EQ(defaults.network.receivePort, 62100);
    EXPECT_EQ(defaults.format, ListFormat::Table);

    const auto onCard = std::get<SearchCommand>(
        parseSearch(words({"search", "--interface", "eth1", "--repeat", "10", "--csv"})));
    EXPECT_EQ(onCard.network.interfaceName, "eth1");
    EXPECT_EQ(onCard.network.repeat, 10);
    EXPECT_EQ(onCard.format, ListFormat::Csv);
}

TEST(CommandLine, SetIpTakesAPlanOrOneDevice) {
    const auto plan = std::get<SetIpCommand>(
        parseSetIp(words({"set-ip", "--plan", "rows.csv", "--verify", "--interface", "eth1"})));
    EXPECT_EQ(plan.planFile, "rows.csv");
    EXPECT_TRUE(plan.verify);
    EXPECT_EQ(plan.network.interfaceName, "eth1");

    // planFile is an optional, and its absence is what tells the form for one device from the form
    // with a plan.
    const auto one = std::get<SetIpCommand>(
        parseSetIp(words({"set-ip", "--mac", "00-80-92-01-02-03", "--ip", "10.0.0.5", "--mask",
                          "255.0.0.0", "--repeat", "3"})));
    EXPECT_FALSE(one.planFile.has_value());
    EXPECT_FALSE(one.verify);
    EXPECT_EQ(one.network.repeat, 3);

    const auto interfaces =
        std::get<InterfacesCommand>(parseInterfaces(words({"interfaces", "--json"})));
    EXPECT_TRUE(interfaces.json);
}

TEST(CommandLine, SetIpNormalisesTheMac) {
    const auto parsed = parseSetIp(
        words({"set-ip", "--mac", "00:80:92:AB:CD:EF", "--ip", "10.0.0.5", "--mask",
               "255.255.255.0", "--login-id", "vyx-user", "--password-file", "/tmp/pw"}));
    const auto& setIp = std::get<SetIpCommand>(parsed);
    // Colons and upper case are accepted, but the command holds lower case with dashes, so later
    // code can compare MACs as plain text.
    EXPECT_EQ(setIp.mac, "00-80-92-ab-cd-ef");
    EXPECT_EQ(setIp.ip, (std::array<std::uint8_t, 4>{10, 0, 0, 5}));
    EXPECT_EQ(setIp.mask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_EQ(setIp.loginId, "vyx-user");
    EXPECT_EQ(setIp.passwordFile, "/tmp/pw");
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    // Several cases stand just outside a limit: port 65536 is one more than 16 bits hold, and
    // repeat 0 and 11 enclose the accepted 1 to 10. Others are wrong only in combination, such as
    // --json with --csv, --interface with --broadcast, or --plan with the options for one device.
    // A password is not taken as an argument, although --password-file is.
    const std::vector<std::vector<std::string>> cases = {
        {"search", "--jsn"},
        {"search", "--send-port"},
        {"search", "--send-port", "65536"},
        {"search", "--recv-port", "-1"},
        {"search", "--recv-port", "12x"},
        {"search", "--broadcast", "localhost"},
        {"set-ip", "--ip", "10.0.0.5", "--mask", "255.255.255.0"},
        {"set-ip", "--mac", "00-80-92-ab-cd", "--ip", "10.0.0.5", "--mask", "255.255.255.0"},
        {"set-ip", "--mac", "00-80-92-ab-cd-ef", "--ip", "10.0.0.256", "--mask", "255.255.255.0"},
        {"set-ip", "--mac", "00-80-92-ab-cd-ef", "--ip", "10.0.0.5"},
        {"set-ip", "--mac", "00-80-92-ab-cd-ef", "--ip", "10.0.0.5", "--mask", "255.255.255.0",
         "--password", "secret"},
        {"search", "--json", "--csv"},
        {"search", "--interface", "eth1", "--broadcast", "10.0.0.255"},
        {"search", "--interface", ""},
        {"search", "--interface"},
        {"search", "--repeat", "0"},
        {"search", "--repeat", "11"},
        {"search", "--repeat", "two"},
        {"set-ip"},
        {"set-ip", "--plan", "rows.csv", "--mac", "00-80-92-ab-cd-ef"},
        {"set-ip", "--plan", "rows.csv", "--ip", "10.0.0.5"},
        {"set-ip", "--plan"},
        {"set-ip", "--plan", "rows.csv", "--broadcast", "127.255.255.255", "--interface", "lo"},
        {"interfaces", "--csv"},
        {"interfaces", "--interface", "lo"},
    };
    for (const auto& arguments : cases) {
        // The parser is looked up by the first word, as the table has it, so a case also fails if
        // its verb is missing there. The check for null has to stop the test before verb is used.
        const Verb* verb = findVerb(arguments.front());
        ASSERT_NE(verb, nullptr) << arguments.front();
        EXPECT_TRUE(std::holds_alternative<UsageError>(verb->parse(arguments)))
            << testing::PrintToString(arguments);
    }
}

// What a run left behind. The status starts at -1, which no test expects, so an unset one cannot
// pass for success.
struct Outcome {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    // Both streams are replaced by string streams, which lets the tests compare the two texts
    // separately.
    outcome.exitStatus = runCommandLine(arguments, {out, err});
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// The usage lines of a verb as the help prints them.
std::string usageOf(const Verb& verb) {
    std::string text;
    std::string_view usage = verb.usage;
    // Puts "usage: " before the first line and as many spaces before the others. The usage text
    // has to end with a line break: end + 1 takes the break along and shortens the view, and
    // without one npos + 1 would wrap to 0 and the loop would not advance.
    for (bool first = true; !usage.empty(); first = false) {
        const auto end = usage.find('\n');
        text += (first ? "usage: " : "       ") + std::string(usage.substr(0, end + 1));
        usage.remove_prefix(end + 1);
    }
    return text;
}

TEST(VerbTable, HelpVersionAndWhatIsNoCommand) {
    for (const char* help : {"--help", "-h", "help"}) {
        SCOPED_TRACE(help);
        const auto outcome = run(words({help}));
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(outcome.out.starts_with("usage: rx5ctl search ")) << outcome.out;
        // The first verb stands behind "usage: " and was checked above, so the search for indented
        // lines starts at the second. The space after the name keeps a longer name from matching.
        for (const Verb* verb : verbTable().subspan(1)) {
            EXPECT_NE(outcome.out.find("\n       rx5ctl " + std::string(verb->name) + " "),
                      std::string::npos)
                << verb->name;
        }
        for (const Verb* verb : verbTable()) {
            EXPECT_NE(outcome.out.find(verb->summary), std::string::npos) << verb->name;
        }
    }
    const auto version = run(words({"--version"}));
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, kVersionText);

    const auto nothing = run({});
    EXPECT_EQ(nothing.exitStatus, 2);
    EXPECT_TRUE(nothing.err.starts_with("rx5ctl: a command is needed: search set-ip"))
        << nothing.err;
    EXPECT_TRUE(nothing.err.ends_with("\nSee 'rx5ctl --help'.\n"));
    // Asking for help on an unknown verb gives the same error as running it.
    for (const auto& unknown : {words({"find"}), words({"help", "find"})}) {
        const auto outcome = run(unknown);
        EXPECT_EQ(outcome.exitStatus, 2);
        EXPECT_EQ(outcome.err, "rx5ctl: unknown command 'find'\nSee 'rx5ctl --help'.\n");
        EXPECT_EQ(outcome.out, "");
    }
    // --version is a word of its own in first place; behind a verb it is an option that cannot be
    // used.
    EXPECT_EQ(run(words({"search", "--version"})).exitStatus, 2);
}

TEST(VerbTable, EachVerbHasItsOwnHelpAndUsage) {
    for (const Verb* verb : verbTable()) {
        const std::string name(verb->name);
        SCOPED_TRACE(name);
        const auto help = run({name, "--help"});
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_EQ(help.err, "");
        // The help is the usage, an empty line, the details and the two shared option texts,
        // joined in this order.
        EXPECT_EQ(help.out, usageOf(*verb) + "\n" + std::string(verb->details) +
                                std::string(verb->sharedOptions[0]) +
                                std::string(verb->sharedOptions[1]));
        EXPECT_EQ(run({"help", name}).out, help.out);
        // --help wins wherever it stands, even after options that cannot be used.
        EXPECT_EQ(run({name, "--no-such-option", "-h"}).out, help.out);

        const auto usage = run({name, "--no-such-option"});
        EXPECT_EQ(usage.exitStatus, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_EQ(usage.err, "rx5ctl: unknown option '--no-such-option'\n" + usageOf(*verb) +
                                 "See 'rx5ctl --help'.\n");
        // The verb's own usage, and no other verb's.
        for (const Verb* other : verbTable()) {
            // The verb itself is left out because its usage has to be there.
            if (other != verb) {
                EXPECT_EQ(usage.err.find("rx5ctl " + std::string(other->name) + " "),
                          std::string::npos)
                    << other->name;
            }
        }
    }
}

}  // namespace
