// The journal's text: UTF-8, one line each, fields separated by tabs.
//
//   partbase journal 1
//   operation  ID  WHEN  SOURCE  [file=F]  [bill=DIGEST]  [references=R]  [undoes=ID]
//   changed    BEFORE  AFTER  FIELDS  8 cells + tails (before)  8 cells + tails (after)
//   added      -       AFTER  -       (8 empty cells and tails)  8 cells + tails
//   removed    BEFORE  -      -       8 cells + tails            (8 empty cells and tails)
//   order      RUNS
//   end        ID  RECORDS  before=DIGEST  after=DIGEST
//   not-landed ID
//
// The cells are those of the lossless csv export, which hold no tab or line break;
// tails are the bytes behind each text, in hex. An operation without its end line
// was cut short and never put in place; a not-landed line marks a complete one
// whose database was found not to hold its after.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "journal/table_changes.h"

inline constexpr std::string_view journalHeader = "partbase journal 1";

struct JournalSource {
    std::string name{};        // F2, import, import --replace, bom --take, receive, undo
    std::string file{};        // the file it read
    std::string bill{};        // the digest of a bill's content
    std::string references{};  // a bill's references
    std::string undoes{};      // the operation an undo reversed
};

struct Operation {
    std::string id;    // YYYYMMDD-HHMMSS-COUNTER
    std::string when;  // YYYY-MM-DD HH:MM:SS, local time
    JournalSource source;
    TableChanges changes;
    std::string before;  // digests of the database file before and after
    std::string after;
    bool complete = false;  // its end line is there
    bool landed = true;     // false once marked not landed
};

// The counter of an id ("20261225-220344-17" -> 17); 0 for no id.
long idCounter(std::string_view id);
std::string operationId(long counter, const struct tm& local);
std::string operationTime(const struct tm& local);

// Everything an operation writes, its end line included, each line ending in \n.
std::string operationText(const Operation& operation);
std::string notLandedText(std::string_view id);

// The lossless column names of the fields that differ between two records, in
// column order; "tails" when only the bytes behind the texts do.
std::vector<std::string_view> changedFields(const PartRecord& a, const PartRecord& b);

struct JournalProblem {
    long line = 0;
    std::string what;
};

struct ParsedJournal {
    std::vector<Operation> operations;  // in the journal's order, cut-short ones too
    std::vector<JournalProblem> problems;
};

// The operation id names: the whole id, or its counter alone ("17"); the last one
// of that name. Nothing when there is none.
const Operation* findOperation(const ParsedJournal& journal, std::string_view id);

// What the end of a journal says, read from its lines alone, so that a tail that
// starts in the middle of a long operation serves: the last operation begun, and
// the last one that ended, with whether it was marked not landed.
struct JournalEnd {
    std::string lastId;  // empty when the text holds no operation or end line
    std::string endedId;
    std::string endedAfter;
    bool endedLanded = true;
};
JournalEnd journalEnd(std::string_view text);

// Appends what text holds to into. A last line without its line end (a write cut
// short) is no problem: it belongs to an operation that did not end.
void parseJournal(std::string_view text, ParsedJournal& into);
