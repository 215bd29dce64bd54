// Whole sessions of the form module: a database made with q7db, form files and printer
// drivers beside it, `q7 --headless --module forms` typing a key script with the clock
// fixed, and the listing file and screen dumps read back afterwards. Listing files are
// compared byte for byte with golden files in tests/forms/golden (written afresh when
// Q7_UPDATE_GOLDEN is set).
#pragma once

#include <string>
#include <vector>

#include "support/session.h"

namespace q7::test {

// The 17 lines of a printer driver file.
struct Driver {
  std::string name = "Test printer";
  std::string device = "PRN";
  std::string init, reset;
  int ejectType = 1;
  std::string ejectCodes;
  std::string n, b, i, u, o;
  int leftMargin = 0, pageLength = 66;
  std::string text() const;
};

// A form file written field by field.
struct FormFile {
  struct Local {
    std::string name;
    char type;
    int width, decimals;
    std::string equation;
    std::string code;  // the compiled bytes, written as numbers ten to a line
  };
  struct Field {
    int page, row, column, number, length, lineWidth, justification, decimals;
    std::string picture, name;
  };
  struct Text {
    int page, row, column;
    std::string text;
  };
  std::string title = "Test form";
  std::vector<Local> locals;
  std::vector<Field> fields;
  int pages = 1;
  std::vector<Text> texts;
  int formsPerPage = 1, printPageNumbers = 0, blankLines = 0, skipBlankRows = 0, trimToLastRow = 0,
      printRecordNumber = 0;
  std::vector<std::string> headers;
  std::string text() const;
};

// A session directory (tests/support) with the clock at 4 July 1986, 14:05, holding the
// database CUSTOMER and what the tests put beside it.
struct Session {
  SuiteDir suite;
  std::string database = "CUSTOMER";
  mutable RunResult last;  // of the last run

  Session() { suite.now = "19860704140500"; }

  std::string path(const std::string& file) const { return (suite.root / file).string(); }
  void write(const std::string& file, const std::string& content) const {
    suite.write(file, content);
  }
  std::string read(const std::string& file) const { return suite.read(file); }
  // q7db create with the field list and the CSV rows (header line first).
  void create(const std::string& fields, const std::string& csv) const;
  // q7db index, and the reference file listing that one index (primary index 0).
  void index(const std::string& equation, const std::string& name) const;
  // Printer letter's driver file, and Q7.CFG choosing it.
  void printer(char letter, const Driver& driver) const;
  void form(char letter, const FormFile& form) const;
  // Runs q7 on the database with the key script (q7 --module forms, or the main menu);
  // returns the exit status.
  int run(const std::string& keys, bool mainMenu = false) const;
  std::vector<std::string> dumps() const;  // the last run's screens, rows joined by '\n'
  std::string listing() const { return read("Q7.LST"); }
};

// Compares text with tests/forms/golden/name; on a difference says where it starts.
void expectGolden(const std::string& name, const std::string& text);

}  // namespace q7::test
