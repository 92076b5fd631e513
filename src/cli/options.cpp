// CLI11 in Russian: the help's labels are set on the formatter; usage errors are
// told by their kind, since CLI11's own messages are English. Unknown options and
// extra arguments are collected rather than thrown, so they can be named.
#include "cli/options.h"

#include <algorithm>

#include "cli/colour.h"
#include "db/system_error_text.h"
#include "text/nearest_word.h"
#include "text/padded.h"
#include "text/utf8_text.h"

namespace {

// What stands for a value in the help and the usage line: the option text given
// (ФАЙЛ, БАЗА), else the argument's name; "..." after one that takes several.
std::string placeholder(const CLI::Option* option) {
    std::string text = option->get_option_text().empty() ? option->get_name(true, false) : option->get_option_text();
    if (option->get_expected_max() >= CLI::detail::expected_max_vector_size) text += "...";
    return text;
}

// CLI11 pads its help columns by bytes, which pushed every description after a
// Cyrillic placeholder out of line; here the columns are counted in characters, and
// an argument shows its Russian placeholder in place of its name.
class ScreenFormatter : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool positional) const override {
        const std::string name = "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        if (description.empty()) return name + "\n";
        const std::string indent(get_column_width(), ' ');
        std::string text =
            utf8Length(name) < get_column_width() ? padded(name, get_column_width()) : name + "\n" + indent;
        for (const char c : description) {
            text += c;
            if (c == '\n') text += indent;
        }
        return text + "\n";
    }
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        return positional ? placeholder(option) : CLI::Formatter::make_option_name(option, positional);
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_positional() ? std::string() : CLI::Formatter::make_option_opts(option);
    }
    std::string make_option_usage(const CLI::Option* option) const override {
        return option->get_required() ? placeholder(option) : "[" + placeholder(option) + "]";
    }
};

}  // namespace

std::unique_ptr<CLI::App> makeOptions(std::string_view name, std::string_view summary) {
    auto app = std::make_unique<CLI::App>(std::string(summary), "partbase " + std::string(name));
    app->option_defaults()->group("Параметры");
    app->set_help_flag("-h,--help", "показать эту справку");
    app->allow_extras();
    const auto formatter = std::make_shared<ScreenFormatter>();
    formatter->label("Usage", "Вызов");
    formatter->label("OPTIONS", "ПАРАМЕТРЫ");
    formatter->label("Positionals", "Аргументы");
    formatter->label("REQUIRED", "");
    formatter->column_width(28);
    app->formatter(formatter);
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
std::string usageErrorText(const CLI::ParseError& e, const CLI::App& app) {
    const std::string_view what = e.what();
    const auto nameBefore = [&](std::string_view end) { return std::string(what.substr(0, what.find(end))); };
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr && what.ends_with(" is required")) {
        // Named as the help names it: ФАЙЛ rather than FILE.
        const CLI::Option* argument = app.get_option_no_throw(nameBefore(" is required"));
        return "не хватает обязательного аргумента " +
               (argument != nullptr ? placeholder(argument) : nameBefore(" is required"));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && what.find(':') != std::string_view::npos)
        return "у параметра " + nameBefore(":") + " нет значения";
    // The validators here are the program's own and say what is wanted in Russian.
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr && what.find(": ") != std::string_view::npos)
        return "недопустимое значение параметра " + std::string(what);
    return "неверный вызов (" + std::string(what) + ")";
}

// "неизвестный параметр «--fromat»; может быть, --format?", the guess only when it
// is close to one of the app's long options.
std::string unknownOption(const CLI::App& app, std::string_view typed) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back(name);
    }
    const std::vector<std::string_view> known(names.begin(), names.end());
    const std::string_view name = typed.substr(0, typed.find('='));
    const std::string_view guess = name.starts_with("--") ? nearestWord(name.substr(2), known) : std::string_view();
    return "неизвестный параметр " + inQuotes(typed) +
           (guess.empty() ? "" : "; может быть, --" + std::string(guess) + "?");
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
        problem = usageErrorText(e, app);
    }
    std::vector<std::string> extras = app.remaining();
    // CLI11 keeps the "--" that ends the options among the extras; it is no word of its own.
    if (const auto mark = std::find(extras.begin(), extras.end(), "--"); mark != extras.end()) extras.erase(mark);
    if (!extras.empty()) {
        const bool option = extras.front().starts_with('-') && extras.front() != "-";
        problem = option ? unknownOption(app, extras.front()) : "лишний аргумент " + inQuotes(extras.front());
    }
    if (problem.empty()) return std::nullopt;
    reportProblem(io, name, problem);
    io.err << "Справка: partbase " << name << " --help\n";
    return cliExit::badUsage;
}
