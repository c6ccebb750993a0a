/*
 * Serves a device's parameter file over HTTP and takes changes to it. A POST of new values checks
 * the login, stores the result as pending and starts a processing period, which a second GET path
 * makes visible. The reboot POST hands over to the device's restart, where the pending values
 * become the current ones and the period is ended by a hook. Faults and processing times sit in
 * one shared block that the routes own jointly, so they do not depend on the SettingsSide object
 * staying alive.
 */
#include "devsim/settings_side.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;

HttpReply status(std::string statusLine, std::string body) {
    HttpReply reply;
    reply.statusLine = std::move(statusLine);
    reply.headers = {{"Content-Type", "text/plain"}};
    reply.body = std::move(body);
    return reply;
}

HttpReply notFound() {
    return status("HTTP/1.1 404 Not Found", "Not Found\r\n");
}

// Gives 0 to 15, or -1 for any other character, which decodeValue() uses to tell a real escape
// from a plain percent sign.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "%xx" becomes its byte (a "%" not followed by two hex digits stays), then "&nbsp" a space.
std::string decodeValue(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%4" at the very end stays as it is. "%41"
        // gives 4 * 16 + 1 = 65, the letter A.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    // A second pass over the decoded bytes, because readSettingsPost() has already split the body
    // at every plain "&". A value can therefore carry the marker only as "%26nbsp", which the
    // first pass turns into "&nbsp".
    std::string decoded;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 5, "&nbsp") == 0) {
            decoded += ' ';
            // The marker has five characters: four are skipped here and the loop steps over the
            // fifth.
            i += 4;
        } else {
            decoded += bytes[i];
        }
    }
    return decoded;
}

std::string parameterFile(const std::vector<Parameter>& parameters, const SettingsFaults& faults) {
    std::string file;
    for (const Parameter& p : parameters) {
        if (faults.fileWithoutIpAddrSelf && p.key == "ip_addr_self") {
            continue;
        }
        // Only the text of the file changes: a password "abc" is shown as "not-abc", while the
        // login check of the POST routes still wants "abc".
        const bool hidePassword = faults.fileWrongLogin && p.key == "login_passwd";
        file += p.key + "=" + (hidePassword ? "not-" + p.value : p.value) + "\r\n";
    }
    return file;
}

}  // namespace

// Fields count by position: ID is the login only as the first field and PW the password only as
// the second; anywhere else they are ordinary values. "ID=u&PW=p&time_diff=%2B0900" gives login u,
// password p and one value, time_diff "+0900". Keys are not decoded.
SettingsPost readSettingsPost(std::string_view body) {
    SettingsPost post;
    std::size_t start = 0;
    // With "<=" an empty body, or one ending in "&", still yields a last empty piece, which
    // becomes a value with an empty key. After the final piece, start is body.size() + 1 and the
    // loop ends.
    for (std::size_t index = 0; start <= body.size(); ++index) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string_view piece = body.substr(start, end - start);
        const std::size_t eq = piece.find('=');
        // Without "=" the whole piece is the key, since substr() then takes everything, and the
        // value is empty.
        const std::string key(piece.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
        // The login comes as typed; only the values are encoded.
        if (index == 0 && key == "ID") {
            post.loginId = std::string(value);
        } else if (index == 1 && key == "PW") {
            post.password = std::string(value);
        } else {
            post.values.push_back({key, decodeValue(value)});
        }
        start = end + 1;
    }
    return post;
}

// Puts the colon into a four-digit offset: "+0900" becomes "+09:00" and "0900" becomes "09:00".
// Anything else, such as "+09:00" or "900", comes back without a colon being added.
std::string deviceTimeDiff(std::string_view value) {
    std::string text(value);
    // A plus sign encoded twice arrives here still encoded once: decodeValue() turns "%252b0900"
    // into "%2b0900".
    if (text.starts_with("%2b") || text.starts_with("%2B")) {
        text = "+" + text.substr(3);
    }
    const bool signedForm = !text.empty() && (text[0] == '+' || text[0] == '-');
    const std::string digits = signedForm ? text.substr(1) : text;
    if (digits.size() == 4 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return (signedForm ? text.substr(0, 1) : std::string()) + digits.substr(0, 2) + ":" +
               digits.substr(2);
    }
    return text;
}

// Used from the routes on the loop's threads and from setFaults(). Devices are told apart by their
// address, which serves as a key only.
struct SettingsSide::Shared {
    mutable std::mutex mutex;  // guards faults and processingUntil
    SettingsFaults faults;
    std::map<const Rx5Device*, Clock::time_point> processingUntil;

    SettingsFaults currentFaults() const {
        const std::lock_guard lock(mutex);
        return faults;
    }
    bool processing(const Rx5Device& device) const {
        const std::lock_guard lock(mutex);
        const auto until = processingUntil.find(&device);
        // A device that never had a change has no entry and is not processing; a time that has
        // passed counts the same.
        return until != processingUntil.end() && Clock::now() < until->second;
    }
    void setProcessing(const Rx5Device& device, Clock::time_point until) {
        const std::lock_guard lock(mutex);
        processingUntil[&device] = until;
    }
};

SettingsSide::SettingsSide(SettingsFaults faults) : m_shared(std::make_shared<Shared>()) {
    m_shared->faults = faults;
}

void SettingsSide::setFaults(const SettingsFaults& faults) {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->faults = faults;
}

void SettingsSide::install(Rx5Device& device) const {
    const auto shared = m_shared;
    // The routes run on the fleet's loop; the device outlives its routes.
    Rx5Device* self = &device;

    device.http().setRoute("GET", "/B/vyxparamRX5.txt", [shared, self](const HttpRequest&) {
        // One copy for the whole request, so a setFaults() in between cannot mix two sets of
        // faults in one reply.
        const SettingsFaults faults = shared->currentFaults();
        if (faults.fileNotFound) {
            return notFound();
        }
        // The file shows the current parameters, not the pending ones, so a posted change can be
        // read back only after a restart.
        return status("HTTP/1.1 200 OK", parameterFile(self->state().parameters, faults));
    });
    device.http().setRoute("GET", "/B/vyxparam_c.txt", [shared, self](const HttpRequest&) {
        if (shared->currentFaults().probeServed || shared->processing(*self)) {
            return status("HTTP/1.1 200 OK", "processing\r\n");
        }
        return notFound();
    });

    // Both POSTs take the login the device has now, as its parameter file names it.
    const auto refused = [shared, self](const SettingsPost& post) -> std::optional<HttpReply> {
        const SettingsFaults faults = shared->currentFaults();
        if (faults.postNotFound) {
            return notFound();
        }
        // A login changed by a POST is still pending, so the old one stays valid until the device
        // has restarted.
        const auto parameters = self->state().parameters;
        if (faults.postWrongLogin || post.loginId != parameterValue(parameters, "login_id") ||
            post.password != parameterValue(parameters, "login_passwd")) {
            return status("HTTP/1.1 401 Unauthorized", "Login ID or Password is wrong\r\n");
        }
        return std::nullopt;
    };
    device.http().setRoute(
        "POST", "/Setting/NetSet.wcr", [shared, self, refused](const HttpRequest& request) {
            const SettingsPost post = readSettingsPost(request.body);
            if (auto reply = refused(post)) {
                return *reply;
            }
            self->update([&](Rx5State& state) {
                // Starts from an earlier pending change if there is one, so two POSTs before a
                // restart add up instead of the second dropping the first.
                auto values = state.pending.value_or(state.parameters);
                for (const Parameter& sent : post.values) {
                    auto known =
                        std::find_if(values.begin(), values.end(),
                                     [&](const Parameter& p) { return p.key == sent.key; });
                    // Keys the device does not know are skipped without an error; the reply is the
                    // same 200.
                    if (known != values.end()) {
                        known->value =
                            sent.key == "time_diff" ? deviceTimeDiff(sent.value) : sent.value;
                    }
                }
                state.pending = std::move(values);
            });
            // Each accepted POST starts the period anew from now, even if an earlier one has not
            // run out.
            shared->setProcessing(*self, Clock::now() + shared->currentFaults().processingTime);
            return status("HTTP/1.1 200 OK", "OK\r\n");
        });
    device.http().setRoute("POST", "/Setting/EvReboot.wcr",
                           [shared, self, refused](const HttpRequest& request) {
                               if (auto reply = refused(readSettingsPost(request.body))) {
                                   return *reply;
                               }
                               // This only queues the restart, so the reply below is still
                               // returned from a running handler.
                               self->restart();
                               return status("HTTP/1.1 200 OK", "OK\r\n");
                           });
    // A device back from its restart has applied its change.
    device.onRestart(
        [shared](Rx5Device& restarted) { shared->setProcessing(restarted, Clock::time_point{}); });
}

}  // namespace devsim
