// A small recursive S-expression reader; the depth is bounded so a damaged or hostile
// file cannot exhaust the stack.
#include "bom/sexpr.h"

#include <cstddef>
#include <utility>

namespace {

constexpr int maxDepth = 200;

struct Reader {
    std::string_view text;
    std::size_t at = 0;
    int line = 1;
    std::string error;

    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    void skipBlanks() {
        while (at < text.size()) {
            const char c = text[at];
            if (c == '\n') ++line;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
            ++at;
        }
    }

    bool readString(SexprNode& node) {
        ++at;  // the opening quote
        while (at < text.size() && text[at] != '"') {
            char c = text[at++];
            if (c == '\n') ++line;
            if (c == '\\' && at < text.size()) {
                c = text[at++];
                if (c == 'n') c = '\n';
                if (c == 't') c = '\t';
            }
            node.atom += c;
        }
        if (at == text.size()) return fail("строка в кавычках не закрыта");
        ++at;
        return true;
    }

    bool readItem(SexprNode& node, int depth) {
        skipBlanks();
        if (at == text.size()) return fail("файл кончается внутри списка");
        node.line = line;
        const char c = text[at];
        if (c == '"') return readString(node);
        if (c == ')') return fail("лишняя закрывающая скобка");
        if (c != '(') {
            const std::size_t start = at;
            while (at < text.size() && text[at] != '(' && text[at] != ')' && text[at] != '"' && text[at] != ' ' &&
                   text[at] != '\t' && text[at] != '\r' && text[at] != '\n') {
                ++at;
            }
            node.atom = std::string(text.substr(start, at - start));
            return true;
        }
        if (depth >= maxDepth) return fail("списки вложены слишком глубоко");
        node.list = true;
        ++at;
        for (;;) {
            skipBlanks();
            if (at == text.size()) return fail("файл кончается внутри списка");
            if (text[at] == ')') {
                ++at;
                return true;
            }
            node.items.emplace_back();
            if (!readItem(node.items.back(), depth + 1)) return false;
        }
    }
};

}  // namespace

std::string_view SexprNode::head() const {
    if (!list || items.empty() || items.front().list) return {};
    return items.front().atom;
}

const SexprNode* SexprNode::child(std::string_view name) const {
    for (const SexprNode& item : items) {
        if (item.head() == name) return &item;
    }
    return nullptr;
}

std::string_view SexprNode::childValue(std::string_view name) const {
    const SexprNode* found = child(name);
    if (found == nullptr || found->items.size() < 2 || found->items[1].list) return {};
    return found->items[1].atom;
}

SexprParse parseSexpr(std::string_view text) {
    Reader reader;
    reader.text = text;
    SexprParse result;
    reader.skipBlanks();
    if (reader.at == text.size() || text[reader.at] != '(') {
        result.error = "нет списка в скобках";
        result.line = reader.line;
        return result;
    }
    result.ok = reader.readItem(result.root, 0);
    if (!result.ok) {
        result.error = reader.error;
        result.line = reader.line;
    }
    return result;
}
