/*
 * Turns a field's stored value into the text a form row prints, and computes the form's local
 * fields for the record at hand. printRecord calls computeLocalFields first. It puts each result
 * in context.record.texts under its field number, where the run's value source later reads it back
 * like a stored database value. formatFormValue then picks a conversion by the field's type and
 * passes the outcome through justified, the one place where trimming, fill and alignment are
 * settled. A failed local field travels separately, as a mark in the failed vector.
 */
#include "forms/form_value.h"

#include <cstdlib>

#include "base/failure.h"
#include "expr/dates.h"
#include "expr/number_text.h"
#include "frame/kit.h"
#include "platform/dos_error.h"

namespace q7 {

namespace {

// Cuts as well as pads. The length must not be negative, since the cast would turn it into a huge
// size.
std::string fitted(std::string text, int length) {
  text.resize(static_cast<std::size_t>(length), ' ');
  return text;
}

std::string firstCapital(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// The first letter of every blank-separated word made a capital: on forms a hyphen joins
// the parts of one word ("Blue-green").
std::string blankWordCapitals(std::string text) {
  // Starts true so that the text's first letter counts as a word start; after that only a blank
  // sets it again. "blue-green car" becomes "Blue-green Car".
  bool start = true;
  for (char& c : text) {
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    start = c == ' ';
  }
  return text;
}

// The picture's leading whole number, as a line read for a number gives it (0 for none).
int pictureNumber(const std::string& picture) { return std::atoi(picture.c_str()); }

std::string numberText(const FormField& f, std::string_view stored, const FormatTables& tables) {
  const double value = readDecimal(stored.data(), stored.size(), false);
  const std::string& p = f.picture;
  // Tested before the plain "X", which would match this picture too. Both word forms return here,
  // so the blanking of zero below does not apply to them.
  if (p.rfind("X$", 0) == 0) return amountInWords(value, true, tables);
  if (!p.empty() && p[0] == 'X') return amountInWords(value, false, tables);
  const NumberStyle style = p.empty()     ? NumberStyle::plain
                            : p[0] == ',' ? NumberStyle::thousands
                            : p[0] == '$' ? NumberStyle::money
                                          : NumberStyle::plain;
  std::string text = style == NumberStyle::plain
                         ? numberPicture(value, f.decimals, f.length).text
                         : numberWithSeparators(value, f.decimals, f.length, style, tables);
  // Tests the value itself, not its rounded digits: 0.004 shown with two decimals is not blanked.
  // justified later replaces these blanks with the fill, so a zero under "B*" prints as stars.
  if (value == 0 && p.find_first_of("Bb") != std::string::npos) text.assign(text.size(), ' ');
  return text;
}

std::string dateValueText(const FormField& f, std::string_view stored, const FormatTables& tables) {
  // An empty picture gives 0 and prints in form 1, as 1 itself does. A number outside 0 to 9, such
  // as 12, leaves the stored text unconverted.
  const int format = pictureNumber(f.picture);
  if (format < 0 || format > 9) return std::string(stored);
  return formatDate(stored, format <= 1 ? 1 : format, tables);
}

std::string textValue(const FormField& f, std::string_view stored) {
  std::string text(stored.substr(0, stored.find('\0')));
  const char rule = f.picture.empty()
                        ? 0
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(f.picture[0])));
  // F and W leave the other letters as stored, while X and Z make them small first. From "blue
  // CAR", F gives "Blue CAR", X "Blue car" and Z "Blue Car".
  switch (rule) {
    case 'C': text = upperCase(text); break;
    case 'F': text = firstCapital(text); break;
    case 'W': text = blankWordCapitals(text); break;
    case 'L': text = lowerCase(text); break;
    case 'X': text = firstCapital(lowerCase(text)); break;
    case 'Z': text = blankWordCapitals(lowerCase(text)); break;
    default: break;
  }
  return fitted(text, f.length);
}

std::string justified(const FormField& f, std::string text) {
  const std::size_t length = static_cast<std::size_t>(f.length);
  // The cut comes before the trimming, so leading blanks use up length: "  abcd" in a field of 4
  // prints "ab".
  if (text.size() > length) text.resize(length);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    // A blank value becomes empty and is then made up of fill alone.
    text.clear();
  } else {
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  if (text.size() >= length) return text;
  // The whole picture is searched, so a fill character also works behind a rule letter. With both
  // present, "*" wins.
  const char fill = f.picture.find('*') != std::string::npos   ? '*'
                    : f.picture.find('-') != std::string::npos ? '-'
                                                               : ' ';
  const std::size_t free = length - text.size();
  switch (f.justification) {
    case 2: return std::string(free, fill) + text;
    case 1: {
      // Rounded up, so an odd blank goes in front: "abc" in 8 leaves 5 free, giving 3 before and,
      // after the cut to length, 2 behind.
      const std::size_t before = (free + 1) / 2;
      std::string centred = std::string(before, fill) + text + std::string(before, fill);
      centred.resize(length);
      return centred;
    }
    default: return text + std::string(free, fill);
  }
}

}  // namespace

std::string formatFormValue(const FormField& f, char type, std::string_view stored,
                            const FormatTables& tables) {
  std::string text;
  switch (type) {
    case 'N': text = numberText(f, stored, tables); break;
    case 'D': text = dateValueText(f, stored, tables); break;
    default: text = textValue(f, stored); break;
  }
  return justified(f, std::move(text));
}

bool computeLocalFields(const FormDefinition& form, ExprContext& context,
                        std::vector<bool>& failed) {
  const std::size_t base = static_cast<std::size_t>(context.tables.databaseFieldCount);
  std::vector<std::string>& texts = context.record.texts;
  // Field numbers start at 1, so slot 0 is extra: 12 database fields and 3 local ones need 16
  // slots, the local values in 13 to 15.
  if (texts.size() < base + form.localFields.size() + 1)
    texts.resize(base + form.localFields.size() + 1);
  // Reset for every record, so a failure does not carry over to the next form.
  failed.assign(base + form.localFields.size() + 1, false);
  bool anyFailed = false;
  EvalResult result;
  for (std::size_t i = 0; i < form.localFields.size(); ++i) {
    const LocalField& local = form.localFields[i];
    const std::size_t k = base + 1 + i;
    std::string& value = texts[k];
    // A value computed from one that could not be is not known either.
    bool error = false;
    // Marks are set as the loop advances, so this sees failures of fields that come earlier in
    // file order.
    for (const int read : local.localFieldsRead)
      if (read < static_cast<int>(failed.size()) && failed[static_cast<std::size_t>(read)])
        error = true;
    if (!error) {
      try {
        evaluateEquation(local.code, context, result);
        error = result.error != 0;
      } catch (const Failure& failure) {
        // A number too big for the number format: this record's value, not the run, fails.
        if (failure.code != dos::kOverflow) throw;
        error = true;
      }
    }
    if (error) {
      // Emptied so that no older text stays in the slot for a later equation or the form to pick
      // up.
      value.clear();
      failed[k] = true;
      anyFailed = true;
      continue;
    }
    switch (result.type) {
      case 'L': value = result.number != 0 ? "T" : "F"; break;
      case 'N': {
        // The local field's own width serves when no form field shows it. Otherwise the first form
        // field with this number decides, even if a later one is longer.
        int length = local.width;
        for (const FormField& f : form.fields)
          if (f.fieldNumber == static_cast<int>(k)) {
            length = f.length;
            break;
          }
        value = numberPicture(result.number, local.decimals, length).text;
        break;
      }
      case 'D': value = dateText(result.number); break;
      default: value = result.text.substr(0, result.text.find('\0')); break;
    }
  }
  return anyFailed;
}

}  // namespace q7
