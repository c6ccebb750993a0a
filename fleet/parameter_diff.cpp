/*
 * Compares parameter texts, singly or as two backup folders. A text is split into one optional
 * value per known key plus its remaining lines, and two such sets are compared key by key. For
 * folders, the host lists are merged, hosts found on one side are reported as such, and the files
 * of the others are read, parsed and compared.
 */
#include "fleet/parameter_diff.h"

#include <algorithm>

#include "fleet/backup_folder.h"
#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::fleet {

ParameterSet parameterSetOf(std::string_view text) {
    ParameterSet set;
    for (const detailed::TextLine& line : detailed::splitLines(text)) {
        const auto index = detailed::findParamIndex(line.text);
        // The first line for a key sets its value; a repeated one goes to otherLines with the
        // unknown lines, so it still counts in the comparison.
        if (index && !set.values[*index]) {
            set.values[*index] =
                detailed::lineValue(line.text, detailed::kParamItems[*index].key.size());
        } else {
            set.otherLines.emplace_back(line.text);
        }
    }
    return set;
}

SetDifference compareSets(const ParameterSet& a, const ParameterSet& b) {
    SetDifference difference;
    for (std::size_t i = 0; i < detailed::kParamCount; ++i) {
        const auto& left = a.values[i];
        const auto& right = b.values[i];
        // Two missing values are equal, but a missing value differs from an empty one.
        if (left == right) {
            continue;
        }
        KeyDifference key;
        key.key = std::string(detailed::kParamItems[i].key);
        // Both sides cannot be missing here, as that pair was skipped above. The kind is what
        // tells a missing value from an empty one, since both give an empty text below.
        key.kind = !right  ? KeyDifference::Kind::OnlyInA
                   : !left ? KeyDifference::Kind::OnlyInB
                           : KeyDifference::Kind::Changed;
        key.a = left ? detailed::displayText(*left) : std::string();
        key.b = right ? detailed::displayText(*right) : std::string();
        difference.keys.push_back(std::move(key));
    }
    // The lines are compared in order, so the same lines in another order count as different.
    difference.otherLinesDiffer = a.otherLines != b.otherLines;
    return difference;
}

std::variant<std::vector<HostDifference>, std::string> compareFolders(
    const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto inA = backedUpHosts(a);
    const auto inB = backedUpHosts(b);
    std::vector<std::string> hosts;
    // The union and the binary searches below need both host lists sorted. Hosts a, b and b, c
    // give a, b, c, with b once.
    std::set_union(inA.begin(), inA.end(), inB.begin(), inB.end(), std::back_inserter(hosts));
    std::vector<HostDifference> differences;
    for (const std::string& host : hosts) {
        HostDifference difference;
        difference.host = host;
        const bool hasA = std::binary_search(inA.begin(), inA.end(), host);
        const bool hasB = std::binary_search(inB.begin(), inB.end(), host);
        if (!hasA || !hasB) {
            difference.kind = hasA ? HostDifference::Kind::OnlyInA : HostDifference::Kind::OnlyInB;
            differences.push_back(std::move(difference));
            continue;
        }
        const auto textA = detailed::readFileBytes(a / backupFileName(host));
        const auto textB = detailed::readFileBytes(b / backupFileName(host));
        // One unreadable file ends the whole comparison with a text instead of a partial list. If
        // both files fail, the one in folder a is named.
        if (!textA || !textB) {
            return "cannot read '" + ((textA ? b : a) / backupFileName(host)).string() + "'";
        }
        difference.set = compareSets(parameterSetOf(*textA), parameterSetOf(*textB));
        difference.kind =
            difference.set.equal() ? HostDifference::Kind::Equal : HostDifference::Kind::Differ;
        differences.push_back(std::move(difference));
    }
    return differences;
}

}  // namespace rx5::fleet
