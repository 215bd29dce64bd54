/*
 * Translates between keys and the script text that spells them, in both directions. Reading runs
 * from parseKeyScript through parseKeyScriptToken, which takes one token at a time and moves a
 * position shared by reference; a braced name goes to keyByName, which tries the name table and
 * then the numeric forms. Writing runs from keyScriptText through keyToken, which looks in the
 * same table by way of keyName, so an entry added there is both read and written. No state is kept
 * between calls.
 */
#include "platform/keys.h"

#include <array>
#include <charconv>

#include "platform/screen.h"

namespace q7 {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// The script names of the keys; the order is the order of preference when a key has two.
constexpr std::array kNamedKeys = {
    NamedKey{"Enter", keys::kEnter},
    NamedKey{"Esc", keys::kEsc},
    NamedKey{"Tab", keys::kTab},
    NamedKey{"ShiftTab", keys::kShiftTab},
    NamedKey{"Bksp", keys::kBackspace},
    NamedKey{"Del", keys::kDel},
    NamedKey{"Ins", keys::kIns},
    NamedKey{"Home", keys::kHome},
    NamedKey{"End", keys::kEnd},
    NamedKey{"PgUp", keys::kPgUp},
    NamedKey{"PgDn", keys::kPgDn},
    NamedKey{"Up", keys::kUp},
    NamedKey{"Down", keys::kDown},
    NamedKey{"Left", keys::kLeft},
    NamedKey{"Right", keys::kRight},
    NamedKey{"CtrlLeft", keys::kCtrlLeft},
    NamedKey{"CtrlRight", keys::kCtrlRight},
    NamedKey{"CtrlHome", keys::kCtrlHome},
    NamedKey{"CtrlEnd", keys::kCtrlEnd},
    NamedKey{"CtrlPgUp", keys::kCtrlPgUp},
    NamedKey{"CtrlPgDn", keys::kCtrlPgDn},
    NamedKey{"F1", keys::kF1},
    NamedKey{"F2", keys::kF2},
    NamedKey{"F3", keys::kF3},
    NamedKey{"F4", keys::kF4},
    NamedKey{"F5", keys::kF5},
    NamedKey{"F6", keys::kF6},
    NamedKey{"F7", keys::kF7},
    NamedKey{"F8", keys::kF8},
    NamedKey{"F9", keys::kF9},
    NamedKey{"F10", keys::kF10},
    NamedKey{"AltF10", keys::kAltF10},
    NamedKey{"AltE", keys::kAltE},
    NamedKey{"Abort", keys::kAbort},
    NamedKey{"Space", keys::kSpace},
    NamedKey{"Ahead", keys::kAhead},
    NamedKey{"Idle", keys::kIdle},
};

// Bounds both directions: the parser refuses a larger count, and keyScriptText splits a longer
// run, so 100001 Enter keys become {Enter*100000}{Enter}.
constexpr int kMaxRepeat = 100000;

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

// "Char65" (a character by its decimal code) and "Scan2D" (an extended key by its hex scan
// code) name keys that have no name of their own; the scan codes of the script marks and of
// the resize key are not keys.
std::optional<Key> numericKey(std::string_view name) {
  int value = 0;
  if (startsWithNoCase(name, "Char") && name.size() > 4) {
    auto digits = name.substr(4);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops quietly at the first character that is not a digit, so the end must be
    // compared too: "Char65x" reads 65 but is refused. Zero is refused because code 0 means "no
    // key".
    if (ec != std::errc{} || end != digits.data() + digits.size() || value < 1 || value > 255)
      return std::nullopt;
    return Key::character(static_cast<uint8_t>(value));
  }
  if (startsWithNoCase(name, "Scan") && name.size() > 4 && name.size() <= 6) {
    auto digits = name.substr(4);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The upper bound keeps out 0xFD, 0xFE and 0xFF, the codes of kIdle, kAhead and kResize.
    if (ec != std::errc{} || end != digits.data() + digits.size() || value < 1 || value > 0xFC)
      return std::nullopt;
    return Key::extended(static_cast<uint8_t>(value));
  }
  return std::nullopt;
}

std::string where(std::string_view script, std::size_t pos) {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < pos && i < script.size(); ++i) {
    if (script[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The length of the UTF-8 sequence at the start of text that encodes a CP437 glyph, and that
// character; 0 when the bytes are not such a sequence.
std::size_t utf8Cp437(std::string_view text, uint8_t& ch) {
  // The text must not be empty, as its first byte is read unchecked.
  auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || text.size() < length) return 0;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  // For "é" (C3 A9) this leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  char32_t cp = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  auto mapped = unicodeToCp437(cp);
  if (!mapped || *mapped < 0x80) return 0;
  ch = *mapped;
  return length;
}

}  // namespace

std::string Key::text() const {
  if (empty()) return {};
  // The braces matter: they list two characters, whereas parentheses would mean zero copies of the
  // second one. F10 gives the bytes 0 and 0x44.
  if (isExtended()) return std::string{'\0', static_cast<char>(scan())};
  return std::string(1, static_cast<char>(ch()));
}

// Looks at no more than the first two bytes and ignores the rest; a lone NUL gives the empty key.
Key Key::fromText(std::string_view text) {
  if (text.empty()) return {};
  if (text[0] == '\0') return text.size() >= 2 ? extended(static_cast<uint8_t>(text[1])) : Key{};
  return character(static_cast<uint8_t>(text[0]));
}

std::string keyName(Key key) {
  for (const auto& named : kNamedKeys)
    if (named.key == key) return std::string(named.name);
  return {};
}

std::optional<Key> keyByName(std::string_view name) {
  for (const auto& named : kNamedKeys)
    if (equalNoCase(named.name, name)) return named.key;
  return numericKey(name);
}

// The caller must ensure pos < script.size(). Success moves pos by at least one byte, which is
// what ends the loop in parseKeyScript; failure leaves pos and out as they were.
bool parseKeyScriptToken(std::string_view script, std::size_t& pos, std::vector<Key>& out,
                         std::string& error) {
  auto c = static_cast<unsigned char>(script[pos]);
  if (c == '\r' || c == '\n') {
    ++pos;
    return true;
  }
  if (c == 0) {
    error = "NUL character in key script at " + where(script, pos);
    return false;
  }
  if (c >= 0x80) {
    uint8_t ch = 0;
    std::size_t length = utf8Cp437(script.substr(pos), ch);
    // A byte that starts no CP437 sequence stands for itself and takes one byte: C3 A9 gives key
    // 130 and moves pos by 2, while a lone 0x82 gives the same key and moves it by 1.
    out.push_back(Key::character(length ? ch : c));
    pos += length ? length : 1;
    return true;
  }
  if (c != '{') {
    out.push_back(Key::character(c));
    ++pos;
    return true;
  }
  // Tested before the search for a name, so "{{Enter}" is a literal brace followed by the plain
  // characters "Enter}".
  if (pos + 1 < script.size() && script[pos + 1] == '{') {
    out.push_back(Key::character('{'));
    pos += 2;
    return true;
  }
  // Stopping at line breaks keeps a forgotten "}" from swallowing the following lines up to some
  // later brace.
  std::size_t close = script.find_first_of("}\r\n", pos + 1);
  if (close == std::string_view::npos || script[close] != '}') {
    error = "unclosed \"{\" in key script at " + where(script, pos);
    return false;
  }
  std::string_view body = script.substr(pos + 1, close - pos - 1);
  std::string_view name = body;
  int count = 1;
  // "{Enter*3}" splits into the name "Enter" and the digits "3". A second star stays among the
  // digits and fails the end check, and a number too large for int fails through ec.
  if (auto star = body.find('*'); star != std::string_view::npos) {
    name = body.substr(0, star);
    auto digits = body.substr(star + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || count < 1 ||
        count > kMaxRepeat) {
      error = "bad repeat count in {" + std::string(body) + "} at " + where(script, pos) +
              " (1 to " + std::to_string(kMaxRepeat) + ")";
      return false;
    }
  }
  auto key = keyByName(name);
  if (!key) {
    error = "unknown key name {" + std::string(body) + "} at " + where(script, pos);
    return false;
  }
  out.insert(out.end(), static_cast<std::size_t>(count), *key);
  pos = close + 1;
  return true;
}

// An empty script gives an empty list, not nullopt. On failure the keys gathered so far are
// dropped.
std::optional<std::vector<Key>> parseKeyScript(std::string_view script, std::string& error) {
  std::vector<Key> keys;
  std::size_t pos = 0;
  while (pos < script.size())
    if (!parseKeyScriptToken(script, pos, keys, error)) return std::nullopt;
  return keys;
}

namespace {

// How one key is written in a script when it stands alone.
std::string keyToken(Key key) {
  if (key.isExtended()) {
    std::string name = keyName(key);
    if (!name.empty()) return name;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Two digits are written even for small codes, which numericKey accepts: scan code 0x2D gives
    // '2' and 'D'.
    return std::string("Scan") + kHex[key.scan() >> 4] + kHex[key.scan() & 15];
  }
  uint8_t c = key.ch();
  if (c == '{') return "{{";
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  if (c >= 128) return cp437ToUtf8(std::string(1, static_cast<char>(c)));
  std::string name = keyName(key);
  return name.empty() ? "Char" + std::to_string(c) : name;
}

// Must agree with keyToken: these are the keys whose token is read back without braces. A space
// therefore comes out as a blank, not as {Space}, while 127 needs {Char127}.
bool isLiteralToken(Key key) { return !key.isExtended() && key.ch() >= 32 && key.ch() != 127; }

}  // namespace

std::string keyScriptText(const std::vector<Key>& keys) {
  std::string text;
  for (std::size_t i = 0; i < keys.size();) {
    Key key = keys[i];
    // "No key" has no script form, so it is left out. It still breaks a run: Enter, no key, Enter
    // gives {Enter}{Enter}.
    if (key.empty()) {
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < keys.size() && run < kMaxRepeat && keys[i + run] == key) ++run;
    // Literals go out one by one, since a repeat count exists only inside braces.
    if (isLiteralToken(key)) {
      text += keyToken(key);
      ++i;
      continue;
    }
    text += "{" + keyToken(key);
    if (run > 1) text += "*" + std::to_string(run);
    text += "}";
    i += run;
  }
  return text;
}

}  // namespace q7
