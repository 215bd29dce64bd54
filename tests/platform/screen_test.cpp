#include <gtest/gtest.h>

#include "platform/screen.h"

namespace q7 {

TEST(Screen, AttributeOfPairs) {
  EXPECT_EQ(attributeOf(7, 0), 0x07);
  EXPECT_EQ(attributeOf(15, 1), 0x1F);
  EXPECT_EQ(attributeOf(16 + 4, 7), 0x80 | 0x70 | 0x04);  // blinking red on white
  EXPECT_EQ(attributeOf(0, 15), 0x70);                     // background keeps three bits
}

}  // namespace q7
