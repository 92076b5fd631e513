// Short strings: a length byte followed by a fixed number of character bytes, the
// form every text takes in the database file and in the working texts.
//
// Rules that every user of a text relies on:
// - positions count from 1;
// - a text assigned to a string is cut to its capacity;
// - taking characters beyond the end gives fewer, deleting beyond the end changes
//   nothing, inserting beyond the end appends;
// - a length byte above the capacity (a damaged file) reads as the capacity, and the
//   byte itself is left as it is, so an untouched record is written back unchanged;
// - the bytes behind the text (the tail) are only changed by storeCleared.
// Characters are code page 866 bytes held in char; compare them as unsigned bytes
// (std::string_view's comparison already does).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A reference to the bytes of any short string, whatever its capacity: what the
// line editor needs of the text it edits.
struct TextRef {
    std::uint8_t* lengthByte;
    char* chars;
    std::size_t capacity;

    std::size_t size() const { return std::min<std::size_t>(*lengthByte, capacity); }
    std::string_view view() const { return {chars, size()}; }
    // Replaces the text, cut to the capacity; the tail keeps its bytes.
    void assign(std::string_view text) const {
        const std::size_t n = std::min(text.size(), capacity);
        if (n > 0) std::memmove(chars, text.data(), n);  // an empty view may have no data
        *lengthByte = static_cast<std::uint8_t>(n);
    }
    // Zeroes the whole field, length byte included, then stores the text cut to the
    // capacity: the tail holds zeros afterwards.
    void storeCleared(std::string_view text) const {
        char copy[255];
        const std::size_t n = std::min(text.size(), capacity);
        if (n > 0) std::memcpy(copy, text.data(), n);
        *lengthByte = 0;
        std::memset(chars, 0, capacity);
        if (n > 0) std::memcpy(chars, copy, n);
        *lengthByte = static_cast<std::uint8_t>(n);
    }
};

template <std::size_t Capacity>
struct ShortString {
    static_assert(Capacity >= 1 && Capacity <= 255);

    std::uint8_t length = 0;
    std::array<char, Capacity> chars{};

    static constexpr std::size_t capacity() { return Capacity; }

    ShortString() = default;
    ShortString(std::string_view text) { assign(text); }  // NOLINT(google-explicit-constructor): texts convert freely

    std::size_t size() const { return std::min<std::size_t>(length, Capacity); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {chars.data(), size()}; }
    TextRef ref() { return {&length, chars.data(), Capacity}; }

    // Character at position (from 1); the caller keeps 1 <= position <= size().
    char at(std::size_t position) const { return chars[position - 1]; }

    void assign(std::string_view text) { ref().assign(text); }
    void storeCleared(std::string_view text) { ref().storeCleared(text); }

    void append(std::string_view text) {
        const std::size_t n = std::min(text.size(), Capacity - size());
        if (n > 0) std::memmove(chars.data() + size(), text.data(), n);
        length = static_cast<std::uint8_t>(size() + n);
    }
    void append(char c) { append(std::string_view(&c, 1)); }

    // Inserts c before position (from 1); past the end it appends. A full string
    // loses its last character, as the text is cut to the capacity.
    void insert(std::size_t position, char c) {
        std::size_t at = position == 0 ? 0 : position - 1;
        const std::size_t n = size();
        if (at > n) at = n;
        if (at >= Capacity) return;
        const std::size_t kept = std::min(n, Capacity - 1);
        std::memmove(chars.data() + at + 1, chars.data() + at, kept - at);
        chars[at] = c;
        length = static_cast<std::uint8_t>(kept + 1);
    }

    // Deletes count characters from position (from 1); beyond the end nothing happens.
    void erase(std::size_t position, std::size_t count = 1) {
        const std::size_t n = size();
        if (position == 0 || position > n || count == 0) return;
        const std::size_t at = position - 1;
        count = std::min(count, n - at);
        std::memmove(chars.data() + at, chars.data() + at + count, n - at - count);
        length = static_cast<std::uint8_t>(n - count);
    }

    // Cuts the text to at most n characters.
    void truncate(std::size_t n) {
        if (n < size()) length = static_cast<std::uint8_t>(n);
    }

    // The characters from position (from 1), at most count of them; fewer past the end.
    std::string_view substr(std::size_t position, std::size_t count) const {
        const std::size_t n = size();
        if (position == 0) position = 1;
        if (position > n) return {};
        return view().substr(position - 1, count);
    }

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
};

// The working text of every prompt, search and completion.
using Text = ShortString<255>;
