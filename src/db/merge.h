// Merging another database file: every record of it that is not already in the
// table byte for byte is appended and marked; afterwards the marked records are
// exactly the added ones. The file is opened before any mark is cleared, so a name
// that cannot be opened changes nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/part_table.h"
#include "db/record_commands.h"
#include "text/cp866_literal.h"
#include "text/short_string.h"

constexpr std::string_view mergePrompt = "имя файла базы для слияния"_cp866;
constexpr int mergeNameMaxLen = 255;

// Shown by the caller's ShowTableFullFn in attribute 0xC0 at column 1 of row 1.
constexpr std::string_view tableFullMessage = "При сравнении баз превышено число деталей."_cp866;

enum class MergeOutcome {
    cancelled,       // Esc at the prompt: nothing changed
    merged,          // the whole file was read
    openFailed,      // nothing changed, error says why
    readIncomplete,  // a short last piece (error 0) or a read error: what came before stays added
    tableFull,       // a new record met 9999 records: the rest of the file was not read
};

struct MergeResult {
    MergeOutcome outcome = MergeOutcome::cancelled;
    int added = 0;
    int error = 0;  // errno for openFailed and readIncomplete
};

// Shows the table-full message and waits for Enter.
using ShowTableFullFn = std::function<void()>;
// The file system's name for a code page 866 file name; nothing when the system's
// encoding cannot write it (the merge then fails with EILSEQ).
using FileNameFn = std::function<std::optional<std::string>(std::string_view cp866)>;

// Alt+F2. mergeFileName keeps the accepted entry for the next merge; the cursor
// ends on the last record added.
MergeResult mergeDatabase(PartTable& table, int& cursor, Text& mergeFileName, const EditLineFn& editLine,
                          const ShowTableFullFn& showTableFull, const FileNameFn& fileSystemName);

// The status-line message for openFailed and readIncomplete, in code page 866 and at
// most statusNoteWidth characters, naming the file (its end, when the name is long); empty for
// the other outcomes.
std::string mergeFailureMessage(const MergeResult& result, std::string_view cp866Name);
