// CLI11 in Russian: the help's labels are set on the formatter; usage errors are
// told by their kind, since CLI11's own messages are English. Unknown options and
// extra arguments are collected rather than thrown, so they can be named.
#include "cli/options.h"

#include <algorithm>

#include "cli/colour.h"
#include "db/system_error_text.h"
#include "text/utf8_text.h"

std::unique_ptr<CLI::App> makeOptions(std::string_view name, std::string_view summary) {
    auto app = std::make_unique<CLI::App>(std::string(summary), "partbase " + std::string(name));
    app->option_defaults()->group("Параметры");
    app->set_help_flag("-h,--help", "показать эту справку");
    app->allow_extras();
    const auto formatter = app->get_formatter();
    formatter->label("Usage", "Вызов");
    formatter->label("OPTIONS", "ПАРАМЕТРЫ");
    formatter->label("Positionals", "Аргументы");
    // Help columns are counted in bytes: labels in the first column stay ASCII.
    formatter->label("REQUIRED", "");
    formatter->column_width(28);
    return app;
}

CLI::Validator decimalRange(long min, long max) {
    const auto check = [min, max](std::string& text) -> std::string {
        const std::string refusal =
            inQuotes(text) + " — нужно целое число от " + std::to_string(min) + " до " + std::to_string(max);
        const std::size_t significant = std::min(text.find_first_not_of('0'), text.size());
        const std::string_view digits = std::string_view(text).substr(significant);
        if (text.empty() || digits.size() > std::to_string(max).size() ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return refusal;
        }
        const long value = digits.empty() ? 0 : std::stol(std::string(digits));
        if (value < min || value > max) return refusal;
        // What CLI11 converts is the plain number, not the text with its leading zeros.
        text = std::to_string(value);
        return {};
    };
    return CLI::Validator(check, "");
}

void reportProblem(CliIo& io, std::string_view name, std::string_view message) {
    io.err << "partbase " << name << ": " << painted("ошибка", Colour::red, io.errColour) << ": " << message << '\n';
}

std::string systemErrorText(int error) { return cp866ToUtf8(systemErrorPhrase(error)); }

std::string placeOf(const std::string& file, int line) {
    std::string place = file == "-" ? std::string("стандартный ввод") : file;
    if (line > 0) place += ":" + std::to_string(line);
    return place;
}

namespace {

// CLI11 names the option or argument first: "FILE is required", "--format: 1 required
// TEXT missing".
std::string usageErrorText(const CLI::ParseError& e) {
    const std::string_view what = e.what();
    const auto nameBefore = [&](std::string_view end) { return std::string(what.substr(0, what.find(end))); };
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr && what.ends_with(" is required"))
        return "не хватает обязательного аргумента " + nameBefore(" is required");
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && what.find(':') != std::string_view::npos)
        return "у параметра " + nameBefore(":") + " нет значения";
    // The validators here are the program's own and say what is wanted in Russian.
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr && what.find(": ") != std::string_view::npos)
        return "недопустимое значение параметра " + std::string(what);
    return "неверный вызов (" + std::string(what) + ")";
}

}  // namespace

// An unknown option or an extra argument is named first: it is most often why a
// required argument seems missing.
std::optional<int> parseOptions(CLI::App& app, const std::vector<std::string>& args, CliIo& io) {
    const std::string name = app.get_name().substr(app.get_name().find(' ') + 1);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    std::string problem;
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        io.out << app.help();
        return cliExit::success;
    } catch (const CLI::ParseError& e) {
        problem = usageErrorText(e);
    }
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) {
        const bool option = extras.front().starts_with('-') && extras.front() != "-";
        problem = (option ? "неизвестный параметр " : "лишний аргумент ") + inQuotes(extras.front());
    }
    if (problem.empty()) return std::nullopt;
    reportProblem(io, name, problem);
    io.err << "Справка: partbase " << name << " --help\n";
    return cliExit::badUsage;
}
