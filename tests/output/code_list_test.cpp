#include "output/code_list.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace q7 {
namespace {

std::string codes(std::initializer_list<int> list) {
  std::string text;
  for (int c : list) text += static_cast<char>(c);
  return text;
}

TEST(CodeList, DecodesAsTheNumbersRunBetweenBlanksAndCommas) {
  struct Case {
    const char* list;
    std::string expected;
  } cases[] = {
      {"27,15", codes({27, 15})},
      {"27, 15", codes({27, 15})},
      {"27,15 12", codes({27, 12})},   // the first number runs up to the blank: "27,15" is 27
      {"27 ,15", codes({27, 0, 15})},  // the comma right after a blank is an empty number
      {"27,15,12", codes({27, 15, 12})},
      {"27,", codes({27})},
      {"   ", ""},
      {"", ""},
      {"  65 66   67  ", "ABC"},
      {"0", codes({0})},
      {"255", codes({255})},
      {"x", codes({0})},            // no digits read as 0
      {"12x,13", codes({12, 13})},  // the number stops at the first character not its own
      {"27.6", codes({28})},        // the nearest whole number
      {"+7", codes({7})},
      {"2.55E2", codes({255})},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeCodeList(c.list), c.expected) << c.list;
}

TEST(CodeList, ACodeThatIsNoCharacterIsATrappedFailure) {
  for (const char* list : {"256", "27 300", "-1", "1E3", "255.5"}) {
    try {
      decodeCodeList(list);
      ADD_FAILURE() << list << " decoded";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, kIllegalFunctionCall) << list;
    }
  }
}

}  // namespace
}  // namespace q7
