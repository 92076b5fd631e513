// libFuzzer target for the main loop: whole passes over the in-memory screen, fed
// from the input with keys of the key table and of the prompts, typed text, mouse
// reports (presses that may stay held), pastes, idle waits and clock jumps, over
// a small or a nearly full table loaded from a scratch file. After every pass the
// cursor, the window and the table must be consistent; after F2 the file must
// hold exactly the table. Built by PARTBASE_FUZZ; replayed by test_fuzz_main_loop.
//
// The input: byte 0 picks the table (top three bits set: nearly full), then one step per
// event, each a kind byte and its arguments; the run ends with the input.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "shell/key_table.h"
#include "shell/main_loop.h"
#include "support/fake_clock.h"
#include "support/file_contents.h"
#include "support/scratch_folder.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// The bytes of the input, one value at a time; zeros once it is used up.
class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    int upTo(int limit) { return byte() % (limit + 1); }  // 0..limit
    std::string text(std::size_t maxLength) {
        std::string s;
        for (std::size_t n = upTo(static_cast<int>(maxLength)); n > 0 && !empty(); --n) s += static_cast<char>(byte());
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

struct InputOver {};

// Keys beyond the key table that the prompts and dialogues read.
constexpr KeyCode promptKeys[] = {key::esc,       key::enter,      key::backspace, key::del,   key::home,
                                  key::end,       key::left,       key::right,     key::paste, typedChar('0'),
                                  typedChar('1'), typedChar('\r'), key::ctrlIns,   0x1A1B};

class FuzzConsole : public Console {
public:
    FuzzConsole(InputBytes& input, FakeClock& clock) : input_(input), clock_(clock) {}

    void present(const TextScreen&) override {}
    bool mouseSupported() const override { return true; }
    void setMouseReporting(bool) override {}

    std::optional<InputEvent> nextEvent(int) override {
        for (;;) {
            if (input_.empty()) throw InputOver{};
            InputEvent e;
            switch (input_.upTo(7)) {
                case 0:
                case 1: {
                    const auto bindings = keyTable();
                    e.key = bindings[static_cast<std::size_t>(input_.byte()) % bindings.size()].key;
                    e.shift = (input_.byte() & 1) != 0;
                    return e;
                }
                case 2: e.key = promptKeys[input_.byte() % std::size(promptKeys)]; return e;
                case 3:
                    e.key = typedChar(input_.byte());
                    if (e.key == key::none) continue;
                    return e;
                case 4:
                    e.kind = InputKind::mouse;
                    e.mouse.column = input_.upTo(89);
                    e.mouse.row = input_.upTo(29);
                    e.mouse.buttons = static_cast<std::uint16_t>(input_.upTo(7));
                    e.mouse.wheel = input_.upTo(15) == 0 ? (input_.byte() & 1 ? 1 : -1) : 0;
                    e.shift = (input_.byte() & 1) != 0;
                    return e;
                case 5:
                    e.kind = InputKind::paste;
                    e.text = input_.text(40);
                    return e;
                case 6: return std::nullopt;  // the wait ran out (a held button repeats)
                case 7:
                    clock_.advance(input_.upTo(255) * 97);  // the reminder, midnight
                    continue;
            }
        }
    }

private:
    InputBytes& input_;
    FakeClock& clock_;
};

// Removed with all it holds when the fuzzer ends.
std::string scratchFolder() {
    static const ScratchFolder folder;
    return folder.path();
}

void writeTable(const std::string& path, InputBytes& input) {
    const std::uint8_t shape = input.byte();
    const int count = (shape & 0xE0) == 0xE0 ? maxRecords - (shape & 0x0F) : 1 + (shape & 0x1F);
    std::vector<PartRecord> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PartRecord& r = records[static_cast<std::size_t>(i)];
        r.name.assign("R" + std::to_string(i % 97));
        r.nominal.assign(std::to_string(i % 13) + (i % 3 == 0 ? "k" : ""));
        r.setQuantity(static_cast<std::uint16_t>(i * 7));
        r.setMarked(i % 5 == 0);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(count * recordSize));
    require(out.good());
}

void requireConsistent(const ProgramState& state) {
    const int count = state.table.count();
    const ViewState& v = state.view;
    require(count >= 1 && count <= maxRecords);
    require(v.cursor >= 0 && v.cursor < count);
    require(v.top >= 0 && v.top <= v.cursor && v.cursor <= v.top + tableRows - 1);
    require(v.currentColumn >= 1 && v.currentColumn <= 6);
    require(v.hScroll >= 0 && v.hScroll <= 248 && v.hScroll % 8 == 0);
    // Every slot refers to a record of its own.
    std::vector<const PartRecord*> records;
    for (int i = 0; i < count; ++i) records.push_back(&state.table.at(i));
    std::sort(records.begin(), records.end());
    require(std::adjacent_find(records.begin(), records.end()) == records.end());
}

// Each save puts a new file in place: a new inode, a new change time.
std::string fileIdentity(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return std::to_string(st.st_ino) + "." + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec) + "." + std::to_string(st.st_size);
}

void requireFileHoldsTable(const ProgramState& state) {
    const std::string bytes = readFile(state.databasePath);
    require(bytes.size() == static_cast<std::size_t>(state.table.count()) * recordSize);
    for (int i = 0; i < state.table.count(); ++i)
        require(std::memcmp(bytes.data() + static_cast<std::size_t>(i) * recordSize, &state.table.at(i), recordSize) ==
                0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Names typed into the merge prompt are looked up here, not in the caller's folder.
    require(chdir(scratchFolder().c_str()) == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    auto state = std::make_unique<ProgramState>();
    state->databasePath = scratchFolder() + "/partbase.dat";
    writeTable(state->databasePath, input);
    TextScreen screen;
    FakeClock clock;
    FuzzConsole console(input, clock);
    const Devices devices{screen, console, clock, cp866ToLocaleExact};
    startUp(*state, devices);
    requireConsistent(*state);
    try {
        for (bool more = true; more;) {
            const std::string before = fileIdentity(state->databasePath);
            more = runPass(*state, devices);
            requireConsistent(*state);
            if (fileIdentity(state->databasePath) != before) requireFileHoldsTable(*state);
        }
    } catch (const InputOver&) {
    }
    return 0;
}
