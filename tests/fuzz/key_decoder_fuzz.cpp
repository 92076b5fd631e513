// libFuzzer target for the input decoder: arbitrary bytes, cut into reads of
// arbitrary sizes with time-outs and stalls between some of them. Besides the
// sanitizers it checks what the rest of the program relies on: no key word 0, no
// control character in a paste, mouse values in range, nothing left waiting once
// the time-out has settled everything outside a paste, and no paste left open
// after a stall. Built by PARTBASE_FUZZ and run by scripts/fuzz; replayed by
// test_fuzz_key_decoder.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void checkDecoded(const std::vector<Decoded>& out) {
    for (const Decoded& d : out) {
        if (d.kind != DecodedKind::event) continue;
        const InputEvent& e = d.event;
        switch (e.kind) {
            case InputKind::key: require(e.key != 0); break;
            case InputKind::mouse:
                require(e.mouse.buttons <= 7);
                require(e.mouse.wheel >= -1 && e.mouse.wheel <= 1);
                break;
            case InputKind::paste:
                require(!e.text.empty());
                for (char c : e.text) require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

// The first byte picks the terminal family; each later read starts with a byte
// whose low bits give the read's length and whose high bit asks for a time-out
// after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyDecoder decoder((data[0] & 1) != 0);
    std::vector<Decoded> out;
    std::size_t pos = 1;
    while (pos < size) {
        std::uint8_t control = data[pos++];
        std::size_t length = std::min<std::size_t>(control & 0x3F, size - pos);
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data + pos), length), out);
        pos += length;
        // Bit 6 makes the quiet a stall, which also ends a paste.
        const auto quiet = (control & 0x40) ? pasteStall : escapeWait;
        if ((control & 0x80) && decoder.quietToSettle()) decoder.timeout(out, quiet);
        checkDecoded(out);
        out.clear();
    }
    decoder.timeout(out);
    checkDecoded(out);
    // A second time-out has nothing left to settle unless a paste is still open.
    out.clear();
    decoder.timeout(out);
    require(out.empty());
    decoder.feed("\x1b[201~", out);
    decoder.timeout(out);
    require(!decoder.pending());
    // A stall ends a paste still open; then nothing waits.
    decoder.timeout(out, pasteStall);
    checkDecoded(out);
    require(!decoder.pending() && !decoder.pasting() && !decoder.quietToSettle());
    return 0;
}
