#include "rx5ctl/command_line.h"

#include <gtest/gtest.h>

namespace {

using namespace rx5::ctl;

std::vector<std::string> words(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

TEST(CommandLine, SearchTakesItsNetworkOptions) {
    const auto parsed =
        parseCommandLine(words({"search", "--broadcast", "127.255.255.255", "--send-port", "62017",
                                "--recv-port", "62015", "--json"}));
    const auto& search = std::get<SearchCommand>(std::get<Command>(parsed));
    EXPECT_EQ(search.network.broadcast, (std::array<std::uint8_t, 4>{127, 255, 255, 255}));
    EXPECT_EQ(search.network.sendPort, 62017);
    EXPECT_EQ(search.network.receivePort, 62015);
    EXPECT_EQ(search.format, ListFormat::Json);
    EXPECT_EQ(search.network.interfaceName, "");
    EXPECT_EQ(search.network.repeat, 1);

    const auto defaults =
        std::get<SearchCommand>(std::get<Command>(parseCommandLine(words({"search"}))));
    EXPECT_EQ(defaults.network.broadcast, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(defaults.network.sendPort, 62102);
    EXPECT_EQ(defaults.network.receivePort, 62100);
    EXPECT_EQ(defaults.format, ListFormat::Table);

    const auto onCard = std::get<SearchCommand>(std::get<Command>(
        parseCommandLine(words({"search", "--interface", "eth1", "--repeat", "10", "--csv"}))));
    EXPECT_EQ(onCard.network.interfaceName, "eth1");
    EXPECT_EQ(onCard.network.repeat, 10);
    EXPECT_EQ(onCard.format, ListFormat::Csv);
}

TEST(CommandLine, SetIpTakesAPlanOrOneDevice) {
    const auto plan = std::get<SetIpCommand>(std::get<Command>(parseCommandLine(
        words({"set-ip", "--plan", "rows.csv", "--verify", "--interface", "eth1"}))));
    EXPECT_EQ(plan.planFile, "rows.csv");
    EXPECT_TRUE(plan.verify);
    EXPECT_EQ(plan.network.interfaceName, "eth1");

    const auto one = std::get<SetIpCommand>(std::get<Command>(
        parseCommandLine(words({"set-ip", "--mac", "00-80-92-01-02-03", "--ip", "10.0.0.5",
                                "--mask", "255.0.0.0", "--repeat", "3"}))));
    EXPECT_FALSE(one.planFile.has_value());
    EXPECT_FALSE(one.verify);
    EXPECT_EQ(one.network.repeat, 3);

    const auto interfaces = std::get<InterfacesCommand>(
        std::get<Command>(parseCommandLine(words({"interfaces", "--json"}))));
    EXPECT_TRUE(interfaces.json);
}

TEST(CommandLine, SetIpNormalisesTheMac) {
    const auto parsed = parseCommandLine(
        words({"set-ip", "--mac", "00:80:92:AB:CD:EF", "--ip", "10.0.0.5", "--mask",
               "255.255.255.0", "--login-id", "vyx-user", "--password-file", "/tmp/pw"}));
    const auto& setIp = std::get<SetIpCommand>(std::get<Command>(parsed));
    EXPECT_EQ(setIp.mac, "00-80-92-ab-cd-ef");
    EXPECT_EQ(setIp.ip, (std::array<std::uint8_t, 4>{10, 0, 0, 5}));
    EXPECT_EQ(setIp.mask, (std::array<std::uint8_t, 4>{255, 255, 255, 0}));
    EXPECT_EQ(setIp.loginId, "vyx-user");
    EXPECT_EQ(setIp.passwordFile, "/tmp/pw");
}

TEST(CommandLine, RefusesWhatItCannotUse) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"find"},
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
        EXPECT_TRUE(std::holds_alternative<UsageError>(parseCommandLine(arguments)))
            << testing::PrintToString(arguments);
    }
}

TEST(CommandLine, HelpAndVersionAreCommands) {
    for (const char* help : {"--help", "-h", "help"}) {
        EXPECT_TRUE(std::holds_alternative<HelpCommand>(
            std::get<Command>(parseCommandLine(words({help})))));
    }
    EXPECT_TRUE(std::holds_alternative<VersionCommand>(
        std::get<Command>(parseCommandLine(words({"--version"})))));
    EXPECT_TRUE(
        std::holds_alternative<UsageError>(parseCommandLine(words({"search", "--version"}))));
}

}  // namespace
