/*
 * Copies the text in one pass, turning each control byte into four visible characters and leaving
 * other UTF-8 sequences whole.
 */
#include "platform/escaped_text.h"

namespace q7 {

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The length test guards the look at the next byte, so a C2 ending the text is copied as it
    // is. C2 9B becomes \xC2\x9B; C2 A9 is kept.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) {
      appendEscaped(out, byte);
      appendEscaped(out, static_cast<unsigned char>(text[++i]));
    } else if (byte < 32 || byte == 127) {
      appendEscaped(out, byte);
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace q7
