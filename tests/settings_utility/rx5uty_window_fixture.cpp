#include "tests/settings_utility/rx5uty_window_fixture.h"

#include "tests/support/loopback.h"

namespace rx5::test {

namespace {

using discovery::AdapterAddresses;
using discovery::NetworkCard;

// The PC's adapters as the tests give them: two addresses on one adapter, none on another.
const std::vector<AdapterAddresses> kAdapters = {
    {{{"192.0.2.10", "255.255.255.0"}, {"192.0.2.11", "255.255.255.0"}}},
    {{}},
};

// The PC's cards as the tests give them: loopback, where the simulated devices are, a card
// without an IPv4 address and one with two that does not exist on this machine.
const std::vector<NetworkCard> kNetworkCards = {
    {"lo", {{{127, 0, 0, 1}, {255, 0, 0, 0}, {127, 255, 255, 255}}}},
    {"rx5bare0", {}},
    {"rx5test1",
     {{{192, 0, 2, 10}, {255, 255, 255, 0}, {192, 0, 2, 255}},
      {{198, 51, 100, 10}, {255, 255, 255, 0}, {198, 51, 100, 255}}}},
};

}  // namespace

void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

void RX5UtyWindowTest::SetUp() {
    m_folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_folder->isValid());
    // Preferences, data files and the instance lock all live in this test's own folder.
    m_store = std::make_unique<QSettings>(m_folder->filePath(QStringLiteral("RX5Uty.conf")),
                                          QSettings::IniFormat);
}

void RX5UtyWindowTest::TearDown() {
    m_app.reset();
    m_devices.reset();
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        ASSERT_FALSE(window->isVisible()) << window->metaObject()->className();
    }
}

shell::CRX5UtyApp::Options RX5UtyWindowTest::testOptions() const {
    shell::CRX5UtyApp::Options options;
    options.network.broadcastAddress = QHostAddress(QString::fromLatin1(kLoopbackBroadcast));
    options.network.searchDuration = std::chrono::milliseconds(600);
    options.network.settingReplyWait = std::chrono::milliseconds(1000);
    options.lockFolder = m_folder->path();
    options.dataFolder = m_folder->filePath(QStringLiteral("data"));
    options.adapterSource = [] { return kAdapters; };
    options.network.networkCards = [] { return kNetworkCards; };
    options.programFolder = QStringLiteral(RX5UTY_DIR);
    return options;
}

shell::CRX5UtyApp& RX5UtyWindowTest::startApp() {
    m_app = std::make_unique<shell::CRX5UtyApp>(m_prompter, *m_store, testOptions());
    if (!m_app->start()) {
        qFatal("RX5Uty did not start");
    }
    return *m_app;
}

void RX5UtyWindowTest::startDevices(std::vector<devsim::SimulatedDevice> devices) {
    devsim::UdpDeviceOptions options;
    options.listenPort = 0;
    options.devices = std::move(devices);
    m_devices = std::make_unique<devsim::UdpDevice>(options);
    // The ports go in through the hidden fields, as a user of the older model would.
    typeInto(page().sendPortField(), QString::number(m_devices->port()));
    typeInto(page().receivePortField(), QString::number(freeUdpPort()));
}

void RX5UtyWindowTest::searchToEnd() {
    QTest::mouseClick(page().searchButton(), Qt::LeftButton);
    ASSERT_FALSE(page().searchButton()->isEnabled());
    ASSERT_TRUE(pollUntil([&] { return page().searchButton()->isEnabled(); }, 10s));
}

}  // namespace rx5::test
