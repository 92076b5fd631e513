// Reading the files a bill of materials comes in.
#include "bom/bom_line.h"

#include "input/whole_file.h"

bool readWholeFile(const std::string& path, std::string& text, BomReadResult& failure) {
    WholeInput input = readInputFile(path);
    if (!input.ok()) {
        failure.systemError = input.error;
        failure.error = inputFaultText(input.fault);
        failure.errorFile = path;
        failure.errorLine = 0;
        return false;
    }
    text = std::move(input.text);
    return true;
}
