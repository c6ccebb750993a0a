// The four Japanese conversions against glibc iconv doing the same conversion, on one Japanese
// text (16 MiB unless --text_mib=N is given). Throughput is bytes_per_second of input; after
// the benchmark's own table, one figure line per conversion puts both sides side by side.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "figure_line.h"
#include "jis_conversions.h"
#include "tests/support/iconv_oracle.h"

namespace {

std::size_t g_textBytes = std::size_t{16} << 20;

// Lines of ASCII markup around hiragana and level-1 kanji, the make-up of a device's XML file.
std::string makeSjisText(std::size_t size) {
    std::string text;
    text.reserve(size + 128);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245U + 12345U;
        return seed >> 16;
    };
    while (text.size() < size) {
        text += "<item id=\"" + std::to_string(next() % 1000) + "\">";
        for (int i = 0; i < 24; ++i) {
            // Rows 0x30-0x4E are full; row 0x24 cells 0x21-0x73 are hiragana.
            const bool kanji = next() % 3 != 0;
            const unsigned row = kanji ? 0x30 + next() % 0x1F : 0x24;
            const unsigned cell = 0x21 + next() % (kanji ? 94 : 0x53);
            const unsigned lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
            const unsigned trail = cell + ((row & 1) != 0 ? (cell < 0x60 ? 0x1F : 0x20) : 0x7E);
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
        text += "</item>\r\n";
    }
    text.resize(size);
    // The text must not end inside a two-byte character.
    while (!text.empty() && text.back() != '\n') {
        text.pop_back();
    }
    return text;
}

const std::string& sjisText() {
    static const std::string text = makeSjisText(g_textBytes);
    return text;
}
const std::string& jisText() {
    static const std::string text =
        *rx5::test::IconvOracle("SHIFT_JIS", "ISO-2022-JP").convert(sjisText());
    return text;
}
const std::string& eucText() {
    static const std::string text =
        *rx5::test::IconvOracle("SHIFT_JIS", "EUC-JP").convert(sjisText());
    return text;
}

// Both sides convert into an output buffer allocated once, so the figures are the conversion's.
void ours(benchmark::State& state, const ovftp::TextConversion& conversion,
          const std::string& (*input)()) {
    const std::string& text = input();
    std::string out(conversion.bound(text.size()), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversion.convert(text, out));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void iconv(benchmark::State& state, const char* from, const char* to,
           const std::string& (*input)()) {
    const std::string& text = input();
    rx5::test::IconvOracle oracle(from, to);
    std::string out(4 * text.size() + 16, '\0');
    if (!oracle.convert(text, out)) {
        state.SkipWithError("iconv refuses the text");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(oracle.convert(text, out));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(ours, A_SjisToJis, ovftp::kSjisToJis, sjisText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(iconv, A_SjisToJis, "SHIFT_JIS", "ISO-2022-JP", sjisText)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, B_SjisToEuc, ovftp::kSjisToEuc, sjisText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(iconv, B_SjisToEuc, "SHIFT_JIS", "EUC-JP", sjisText)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, C_JisToSjis, ovftp::kJisToSjis, jisText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(iconv, C_JisToSjis, "ISO-2022-JP", "SHIFT_JIS", jisText)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, D_EucToSjis, ovftp::kEucToSjis, eucText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(iconv, D_EucToSjis, "EUC-JP", "SHIFT_JIS", eucText)
    ->Unit(benchmark::kMillisecond);

// The console's table as usual, and each run's throughput kept for the figure lines.
class FigureReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (!run.error_occurred && rate != run.counters.end()) {
                m_mibPerSecond[run.benchmark_name()] = rate->second.value / (1 << 20);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line per conversion that both sides ran.
    void printFigures() const {
        const std::pair<const char*, const char*> conversions[] = {
            {"A_SjisToJis", "conversion A, Shift_JIS to ISO-2022-JP"},
            {"B_SjisToEuc", "conversion B, Shift_JIS to EUC-JP"},
            {"C_JisToSjis", "conversion C, ISO-2022-JP to Shift_JIS"},
            {"D_EucToSjis", "conversion D, EUC-JP to Shift_JIS"}};
        for (const auto& [key, what] : conversions) {
            const auto ours = m_mibPerSecond.find(std::string("ours/") + key);
            const auto iconv = m_mibPerSecond.find(std::string("iconv/") + key);
            if (ours != m_mibPerSecond.end() && iconv != m_mibPerSecond.end()) {
                rx5::bench::printFigure(what, {"ours", ours->second, "MiB/s"},
                                        {"iconv", iconv->second, "MiB/s"});
            }
        }
    }

private:
    std::map<std::string, double> m_mibPerSecond;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kSizeFlag = "--text_mib=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kSizeFlag, std::strlen(kSizeFlag)) == 0) {
            g_textBytes = std::strtoul(argv[i] + std::strlen(kSizeFlag), nullptr, 10) << 20;
        }
    }
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFigures();
    benchmark::Shutdown();
    return 0;
}
