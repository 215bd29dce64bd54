/*
 * Fills a listed index through the record manager's rebuild and draws the running count that goes
 * with it.
 */
#include "indexes/index_build.h"

#include <string>

#include "frame/kit.h"
#include "records/module_database.h"

namespace q7 {

namespace {

constexpr std::size_t kCountCells = 6;  // a blank and up to five digits

}  // namespace

bool fillIndex(Module& m, int index, const std::function<void(uint32_t)>& shown) {
  if (!records::rebuildBlockIndex(m, index, shown)) return false;
  shown(m.block.recordCount);
  return true;
}

void showRecordCount(Module& m, int row, int column, uint32_t count) {
  std::string text = " " + std::to_string(count);
  // Padding to six cells lets a 7 shown after 12345 leave no old digits behind.
  if (text.size() < kCountCells) text.resize(kCountCells, ' ');
  setPosition(m, row, column);
  useValue(m);
  writeText(m, text);
  useNormal(m);
}

}  // namespace q7
