#include "forms/form_choice.h"

#include "base/failure.h"
#include "forms/form_file.h"
#include "frame/error_trap.h"
#include "frame/kit.h"
#include "frame/pickers.h"
#include "frame/startup.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace q7 {

namespace {

// A form file is text of at most a few hundred kilobytes; anything far larger is no form.
constexpr std::size_t kMaxFormFileSize = 4u << 20;
constexpr char kEndOfFileMark = 0x1A;

// The file's text up to an end-of-file mark, as DOS editors wrote it; false when there is no
// such file.
bool readFormFileText(Module& m, const std::string& name, std::string& text) {
  DosFile file;
  int error = openFile(m.drives, name, OpenMode::read, file);
  if (error == dos::kFileNotFound || error == dos::kPathNotFound || error == dos::kPathAccessError)
    return false;
  if (error != dos::kOk) raiseFailure(error);
  uint64_t size = 0;
  error = fileSize(file, size);
  if (error != dos::kOk) raiseFailure(error);
  // One byte past the limit is enough for loadForm to see that the file is too large, and it
  // bounds the memory taken here.
  if (size > kMaxFormFileSize) size = kMaxFormFileSize + 1;
  text.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  error = readBytes(file, text.data(), text.size(), got);
  closeFile(file);
  if (error != dos::kOk) raiseFailure(error);
  // Fewer bytes than asked for may have arrived; the unused tail must go before the text is
  // searched and parsed.
  text.resize(got);
  const std::size_t mark = text.find(kEndOfFileMark);
  if (mark != std::string::npos) text.resize(mark);
  return true;
}

// The message of a damaged form, then the way out: the module's work is closed first.
[[noreturn]] void refuseDamagedForm(Module& m, const std::string& message) {
  const ColourPair saved = m.kit.colour;
  // A message longer than the row goes on to the row above, broken at a blank: none of it is
  // cut off.
  std::string first = message, second;
  if (message.size() > kScreenColumns) {
    std::size_t cut = message.rfind(' ', kScreenColumns);
    if (cut == std::string::npos || cut < message.size() - kScreenColumns)
      cut = message.size() - kScreenColumns;
    first = message.substr(0, cut);
    second = message.substr(message[cut] == ' ' ? cut + 1 : cut, kScreenColumns);
  }
  useError(m);
  const int row = second.empty() ? 24 : 23;
  setPosition(m, row, 1);
  clearCells(m, (26 - row) * kScreenColumns);
  setPosition(m, row, 1);
  writeText(m, std::string_view(first).substr(0, kScreenColumns));
  if (!second.empty()) {
    setPosition(m, 24, 1);
    writeText(m, second);
  }
  setColour(m, saved);
  setPosition(m, 25, 1);
  beep(m);
  pressEnter(m);
  std::function<void()> cleanup = std::move(m.abortCleanup);
  m.abortCleanup = nullptr;
  if (cleanup) cleanup();
  chainToMainMenu(m);
}

void useDefaultForm(FormsState& state) {
  // Back to the database's fields alone, as the default form is built from these and has no
  // calculated fields from a file.
  state.context.tables = state.databaseTables;
  state.form = buildDefaultForm(state.databaseTables);
  state.m.block.printer.pageLength = 66;
}

}  // namespace

FormChoice chooseForm(Module& m) {
  LetterFilePicker picker;
  picker.prefix = m.block.databaseName;
  picker.extension = "IF";
  picker.noun = "Form";
  picker.verb = "Select";
  picker.title = "I n p u t   F o r m";
  picker.offerDefault = true;
  const LetterFileChoice picked = pickLetterFile(m, picker);
  FormChoice choice;
  // Tells a default form chosen with F9 from one used because there are no form files; kind is
  // defaultForm in both cases.
  choice.filesExist = picked.status != LetterFileChoice::kNoFile;
  switch (picked.status) {
    case LetterFileChoice::kChosen:
      choice.kind = FormChoice::file;
      choice.letter = picked.letter;
      break;
    case LetterFileChoice::kEscape: choice.kind = FormChoice::escape; break;
    default: choice.kind = FormChoice::defaultForm; break;
  }
  return choice;
}

std::string formFileName(const Module& m, char letter) {
  return m.block.dataDrive + m.block.dataPath + m.block.databaseName + ".IF" + letter;
}

void loadForm(FormsState& state, const FormChoice& choice) {
  Module& m = state.m;
  // This takes in escape too, so a caller that wants Esc to leave has to act on it before calling.
  if (choice.kind != FormChoice::file) return useDefaultForm(state);
  std::string text;
  if (!readFormFileText(m, formFileName(m, choice.letter), text)) return useDefaultForm(state);
  // Starts from the database's fields on every load, so that local fields of a form loaded earlier
  // do not stay in the table.
  state.context.tables = state.databaseTables;
  std::string error;
  if (text.size() > kMaxFormFileSize) error = "the file is too large for a form";
  // A size error set above keeps the parser from running at all, and its message is the one shown.
  if (error.empty() && readFormText(text, state.context.tables, state.form, error)) return;
  refuseDamagedForm(m, m.block.databaseName + ".IF" + choice.letter + ": " + error);
}

}  // namespace q7
