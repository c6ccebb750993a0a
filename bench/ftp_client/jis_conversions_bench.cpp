// The four Japanese conversions against glibc iconv doing the same conversion, on one Japanese
// text (16 MiB unless --text_mib=N is given). Throughput is bytes_per_second of input.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kSizeFlag = "--text_mib=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kSizeFlag, std::strlen(kSizeFlag)) == 0) {
            g_textBytes = std::strtoul(argv[i] + std::strlen(kSizeFlag), nullptr, 10) << 20;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
