// Options of one subcommand with CLI11, its help and its usage errors in Russian,
// and the words every subcommand reports its problems in.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_io.h"
#include "text/in_quotes.h"

// An option parser for `partbase NAME` with Russian labels and a -h/--help flag.
std::unique_ptr<CLI::App> makeOptions(std::string_view name, std::string_view summary);

// Parses args into app. Nothing when the subcommand is to run; otherwise the exit
// code: success after --help (the help went to io.out), badUsage after a usage
// error (the message and a pointer to --help went to io.err).
std::optional<int> parseOptions(CLI::App& app, const std::vector<std::string>& args, CliIo& io);

// For an option that is a whole number from min to max written in decimal, leading
// zeros allowed: CLI11 alone reads 010 as octal and 0x10 as hex. The refusal names
// the range.
CLI::Validator decimalRange(long min, long max);

// "partbase NAME: ошибка: message" with its line end on io.err, the word for the
// trouble coloured where colour is wanted.
void reportProblem(CliIo& io, std::string_view name, std::string_view message);

// The system's words for errno error, in UTF-8 ("нет такого файла").
std::string systemErrorText(int error);

// Where a problem is: the file ("стандартный ввод" for -), ":LINE" after it when line > 0.
std::string placeOf(const std::string& file, int line);
