#include "indexes/index_build.h"

#include <string>

#include "engine/record_manager.h"
#include "frame/kit.h"
#include "frame/module_database.h"

namespace q7 {

namespace {

constexpr uint32_t kShownEvery = 255;
constexpr std::size_t kCountCells = 6;  // a blank and up to five digits

// While the rebuild runs, the slot's builder also reports the records it keys, every 256th
// (the screen shows the count at most about 30 times a second, and drawing it for every
// record would cost more than keying it); the plain builder is put back on every way out.
struct CountingBuilder {
  engine::RecordManager& rm;
  int slot;
  engine::KeyBuilder plain;
  CountingBuilder(engine::RecordManager& manager, int s, engine::KeyBuilder builder,
                  const std::function<void(uint32_t)>& shown)
      : rm(manager), slot(s), plain(std::move(builder)) {
    rm.setKeyBuilder(slot, [this, &shown](const engine::KeyRecord& record, int keyLength, std::string& key) {
      if ((record.recno & kShownEvery) == 0) shown(record.recno);
      return plain(record, keyLength, key);
    });
  }
  ~CountingBuilder() { rm.setKeyBuilder(slot, plain); }
  CountingBuilder(const CountingBuilder&) = delete;
  CountingBuilder& operator=(const CountingBuilder&) = delete;
};

}  // namespace

bool fillIndex(Module& m, int index, const std::function<void(uint32_t)>& shown) {
  engine::RecordManager& rm = *m.recordManager;
  const int slot = index - 1;
  engine::KeyBuilder plain = keyBuilderOf(m, index);
  if (!plain) return false;
  const CountingBuilder counting(rm, slot, std::move(plain), shown);
  if (withRetry(m, [&] { return rm.rebuildIndex(slot); }) != engine::kStatusOk) return false;
  shown(m.block.recordCount);
  return true;
}

void showRecordCount(Module& m, int row, int column, uint32_t count) {
  std::string text = " " + std::to_string(count);
  if (text.size() < kCountCells) text.resize(kCountCells, ' ');
  setPosition(m, row, column);
  useValue(m);
  writeText(m, text);
  useNormal(m);
}

}  // namespace q7
