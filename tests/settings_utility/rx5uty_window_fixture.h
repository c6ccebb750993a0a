#pragma once

// What the RX5Uty window tests share: the application started offscreen with its preferences,
// data and instance lock in a folder of the test's own, simulated devices on loopback, and a way
// to answer the modal dialogs the windows open.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "devsim/udp_device.h"
#include "settings_utility/shell/application.h"
#include "tests/support/poll_until.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_prompter.h"

namespace rx5::test {

using namespace std::chrono_literals;
using Shown = ScriptedPrompter::Shown;

// Calls `open`, which opens a modal dialog of type T, and runs `answer` on the dialog once it
// shows. True when `answer` ran and no check failed: a failed check inside `answer` only leaves
// the lambda, so the caller stops the test on false. A dialog left open by a failed check, or any
// other modal window still open after 5 seconds, is closed so that `open` returns.
template <typename T>
[[nodiscard]] bool answerModal(const std::function<void()>& open,
                               const std::function<void(T*)>& answer) {
    bool answered = false;
    QElapsedTimer started;
    started.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal); dialog != nullptr && !answered) {
            answered = true;
            answer(dialog);
            if (::testing::Test::HasFailure() && dialog->isVisible()) {
                dialog->reject();
            }
        } else if (modal != nullptr && started.elapsed() > 5000) {
            modal->close();
        }
    });
    poll.start(20);
    open();
    return answered && !::testing::Test::HasFailure();
}

// Types `text` over the field's whole content.
void typeInto(QLineEdit* field, const QString& text);

// RX5Uty as its user starts it, each test with fresh preferences; no window may be left open.
class RX5UtyWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    shell::CRX5UtyApp::Options testOptions() const;
    shell::CRX5UtyApp& startApp();
    discovery::CRX5Init& page() { return *m_app->mainFrame()->searchPage(); }
    // Simulated devices on loopback, their ports typed into the search page.
    void startDevices(std::vector<devsim::SimulatedDevice> devices);
    // Clicks "Search" and waits until the search has ended.
    void searchToEnd();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_store;
    ScriptedPrompter m_prompter;
    std::unique_ptr<shell::CRX5UtyApp> m_app;
    std::unique_ptr<devsim::UdpDevice> m_devices;
};

}  // namespace rx5::test
