// What `settings` and the start of a run say about settings that work but may not
// mean what was written.
#include <algorithm>
#include <array>

#include "files/settings.h"

namespace twomover {
namespace {

// Length of the well-formed UTF-8 character at the start of `s`, or 0.
std::size_t utf8CharacterLength(std::string_view s) {
  auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) ||
      (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
    return 0;
  return length;
}

bool isUtf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t length = utf8CharacterLength(s);
    if (length == 0) return false;
    s.remove_prefix(length);
  }
  return true;
}

// The UTF-8 bytes of a code point below U+0800 (all that the Cyrillic letters need).
std::string utf8Of(unsigned codePoint) {
  if (codePoint < 0x80) return std::string(1, static_cast<char>(codePoint));
  return {static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F))};
}

// Windows-1251, the Cyrillic encoding of Windows editors, decoded for its letters;
// anything else becomes "?".
std::string fromWindows1251(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) out += c;
    else if (byte >= 0xC0) out += utf8Of(0x410 + (byte - 0xC0u));
    else if (byte == 0xA8) out += utf8Of(0x401);  // Ё
    else if (byte == 0xB8) out += utf8Of(0x451);  // ё
    else out += '?';
  }
  return out;
}

// Lower case for ASCII and the Russian letters, in UTF-8.
std::string lowerCase(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead >= 'A' && lead <= 'Z') {
      out += static_cast<char>(lead - 'A' + 'a');
      s.remove_prefix(1);
    } else if (lead == 0xD0 && s.size() >= 2) {
      const unsigned codePoint = 0x400 + (static_cast<unsigned char>(s[1]) & 0x3F);
      if (codePoint >= 0x410 && codePoint <= 0x42F) out += utf8Of(codePoint + 0x20);
      else if (codePoint == 0x401) out += utf8Of(0x451);
      else out.append(s.substr(0, 2));
      s.remove_prefix(2);
    } else {
      out += s[0];
      s.remove_prefix(1);
    }
  }
  return out;
}

std::string_view trimmedBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct KeyWord {
  std::string_view word;
  std::string_view english;
};

constexpr std::array<KeyWord, 7> kKeyWords = {{{"пешка", "pawn"},
                                               {"конь", "knight"},
                                               {"слон", "bishop"},
                                               {"ладья", "rook"},
                                               {"ферзь", "queen"},
                                               {"король", "king"},
                                               {"любая", "any"}}};

// The keyword that `name` was probably meant to be, or nothing.
const KeyWord* meantKeyWord(std::string_view name) {
  const std::string text = lowerCase(trimmedBlanks(isUtf8(name) ? std::string(name) : fromWindows1251(name)));
  for (const KeyWord& k : kKeyWords)
    if (text == k.word || text == k.english) return &k;
  return nullptr;
}

}  // namespace

std::string visibleSettingsText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  while (!text.empty()) {
    const std::size_t length = utf8CharacterLength(text);
    const auto lead = static_cast<unsigned char>(text[0]);
    if (length == 0 || lead < 0x20 || lead == 0x7F || lead == '"' || lead == '\\') {
      out += "\\x";
      out += kHex[lead >> 4];
      out += kHex[lead & 15];
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out + "\"";
}

std::vector<std::string> settingsNotes(const MaterialSettings& s) {
  std::vector<std::pair<std::int32_t, std::string>> notes = s.readingNotes;
  bool isKeyWord = false;
  for (const KeyWord& k : kKeyWords) isKeyWord = isKeyWord || s.keyPieceName == k.word;
  if (!isKeyWord) {
    std::string note = "line 14 (keyPieceName): " + visibleSettingsText(s.keyPieceName) +
                       " is none of пешка, конь, слон, ладья, ферзь, король, любая, so it means любая: "
                       "the first key found decides the piece";
    if (const KeyWord* meant = meantKeyWord(s.keyPieceName))
      note += "; for " + (meant->english == "any" ? std::string("any piece") : "the " + std::string(meant->english)) +
              " write " + std::string(meant->word);
    notes.emplace_back(14, std::move(note));
  }
  // The loop pauses whenever the positions since the last pause reach line 15.
  if (s.pauseInterval <= 0)
    notes.emplace_back(15, "line 15 (pauseInterval): " + std::to_string(s.pauseInterval) +
                               " pauses the composer 10 s before every position; for long runs write a large "
                               "number (as 10000000), or compose with --no-pause");
  std::stable_sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> texts;
  texts.reserve(notes.size());
  for (auto& note : notes) texts.push_back(std::move(note.second));
  return texts;
}

}  // namespace twomover
