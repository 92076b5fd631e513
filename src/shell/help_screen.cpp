/*
 * Draws the help from the key table, so that a changed binding shows up without an edit here.
 * HelpLines pairs commands with descriptions, keyNamesFor collects the key names of each command,
 * and writeLine sets both in two columns. Rows for keys and mouse actions outside that list are
 * written one by one after the loop.
 */
#include "shell/help_screen.h"

#include <array>
#include <string_view>

#include "text/cp866_literal.h"

namespace {

struct HelpLine {
    Command first;
    Command second;  // the same as first for a line of one command
    std::string_view description;
};

// The title takes row 1, these 16 lines rows 2 to 17 and the seven fixed lines rows 18 to 24. One
// more entry still fits; with two, moveCursor would ignore row 26 and the last line would run on
// from the old cursor position.
constexpr std::array<HelpLine, 16> HelpLines{{
    {Command::up, Command::down, "строка вверх / вниз (с Shift - сдвинуть запись)"_cp866},
    {Command::pageUp, Command::pageDown, "страница вверх / вниз"_cp866},
    {Command::firstRecord, Command::firstRecord, "в начало таблицы"_cp866},
    {Command::scrollLeft, Command::scrollRight, "сдвиг таблицы влево / вправо"_cp866},
    {Command::previousColumn, Command::nextColumn, "предыдущая / следующая колонка"_cp866},
    {Command::toggleColumnShown, Command::toggleWidthMode, "скрыть, показать колонку / ширина колонок"_cp866},
    {Command::editField, Command::editField, "изменить поле"_cp866},
    {Command::duplicateRecord, Command::deleteRecord, "копировать / удалить запись (сразу, без вопроса)"_cp866},
    {Command::toggleMark, Command::toggleMark, "отметить / снять отметку"_cp866},
    {Command::toggleAllMarks, Command::clearAllMarks, "обратить все отметки / снять все"_cp866},
    {Command::nextMarked, Command::nextMarked, "к следующей отмеченной"_cp866},
    {Command::sortByColumn, Command::sortByFields, "сортировка по колонке / по полям"_cp866},
    {Command::find, Command::find, "поиск"_cp866},
    {Command::findAgain, Command::findAgainInColumn, "искать дальше / в колонке"_cp866},
    {Command::save, Command::merge, "записать базу / слить с другой базой"_cp866},
    {Command::help, Command::help, "эта справка"_cp866},
}};

constexpr int keyColumnWidth = 30;
constexpr std::uint8_t keysAttr = 0x0F;
constexpr std::uint8_t descriptionAttr = 0x07;
constexpr std::uint8_t titleAttr = 0x1F;

// The comma goes in only between two names, so an empty name or an empty list leaves no stray one.
void appendName(std::string& names, std::string_view name) {
    if (name.empty()) return;
    if (!names.empty()) names += ", ";
    names += name;
}

// A key's name followed by the names of its second keys.
std::string withSecondKeys(KeyCode key, std::string_view name) {
    std::string names(name);
    // For key::ctrlF7 and "Ctrl+F7" this gives "Ctrl+F7, Shift+F8".
    for (const SecondKey& s : secondKeys())
        if (s.key == key) appendName(names, s.keyName);
    return names;
}

// Only for keys that are in the key table: findBinding returns null for others, and the result is
// used untested.
std::string nameOf(KeyCode key) { return std::string(findBinding(key)->keyName); }

// Keys are cut to 29 characters, which keeps column 30 blank, and descriptions to 49, columns 31
// to 79. Column 80 stays unwritten, so no line wraps.
void writeLine(TextScreen& screen, int row, std::string_view keys, std::string_view description) {
    screen.moveCursor(1, row);
    screen.setAttribute(keysAttr);
    screen.write(keys.substr(0, keyColumnWidth - 1));
    screen.setAttribute(descriptionAttr);
    screen.moveCursor(keyColumnWidth + 1, row);
    screen.write(description.substr(0, TextScreen::columns - keyColumnWidth - 1));
}

}  // namespace

std::string keyNamesFor(Command command) {
    std::string names;
    // Runs through the whole table because a command can have several keys: Command::help gives
    // "F1, ?", in table order. A command without a key gives an empty string.
    for (const KeyBinding& b : keyTable()) {
        if (b.command != command) continue;
        appendName(names, withSecondKeys(b.key, b.keyName));
    }
    return names;
}

void drawHelp(TextScreen& screen) {
    // Set before the clearing, which fills the cells with the current attribute.
    screen.setAttribute(descriptionAttr);
    screen.clearScreen();
    screen.setAttribute(titleAttr);
    screen.write(" Клавиши partbase                            любая клавиша - назад к таблице "_cp866);
    int row = 2;
    for (const HelpLine& line : HelpLines) {
        std::string keys = keyNamesFor(line.first);
        // The longest results come close to the cut: "Shift+F7 / Ctrl+F7, Shift+F8" has 28 of the
        // 29 characters.
        if (line.second != line.first) keys += " / " + keyNamesFor(line.second);
        writeLine(screen, row++, keys, line.description);
    }
    writeLine(screen, row++, "Esc / Ctrl+C", "выход без записи: с вопросом / сразу, без вопроса"_cp866);
    writeLine(screen, row++, "Мышь"_cp866, "щелчок - к записи; края и колесо - как стрелки"_cp866);
    writeLine(screen, row++, "Enter / Esc", "в строке ввода: принять с подсказкой / отменить"_cp866);
    writeLine(screen, row++, nameOf(key::left) + " " + nameOf(key::right) + " Home End",
              "в строке ввода: курсор (с подсказкой)"_cp866);
    writeLine(screen, row++, "Del Backspace", "в строке ввода: удалить символ"_cp866);
    writeLine(screen, row++, withSecondKeys(key::ctrlIns, "Ctrl+Ins"), "в строке ввода: копировать"_cp866);
    // key::paste has no entry in the key table, so nameOf cannot supply its name; it is given here
    // and the second key "Ctrl+V" is added.
    writeLine(screen, row, withSecondKeys(key::paste, "Shift+Ins"), "в строке ввода: вставить"_cp866);
}
