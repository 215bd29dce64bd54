// The in-memory index against a plain model of it: entries kept in order at every change
// (a std::set), with the cursor rules of the record manager. Random runs of changes, cursor
// moves and seeks, over character keys (folded and not, short and long) and numeric keys,
// must give the same statuses, record numbers, keys and final order as the model.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/index_tree.h"
#include "engine/ndx_file.h"
#include "engine/numeric_key.h"
#include "engine/record_manager.h"

namespace q7::engine::test {
namespace {

// Entries ordered by key (compared as the tree compares) and record number; the cursor on
// an entry or in the gap before it, staying in the gap when its entry goes.
class Model {
 public:
  // The set's comparator keeps a pointer to this object, so a copied or moved Model would order
  // its entries through the old address.
  Model(int keyLength, bool numeric, bool folded)
      : keyLength_(keyLength), numeric_(numeric), folded_(folded), entries_(Less{this}) {
    at_ = entries_.end();
  }
  // A record has at most one entry, so a key for a record already listed replaces its old one. The
  // cursor is not moved to the new entry: one that lands just before at_ is behind the cursor, and
  // next() does not meet it.
  void insert(const std::string& key, uint32_t recno) {
    auto old = byRecord_.find(recno);
    if (old != byRecord_.end()) {
      auto it = entries_.find({old->second, recno});
      // Step off the entry before erasing it, since erasing invalidates only iterators to the
      // erased element. The cursor is then in the gap before the successor, which next() returns
      // without skipping it.
      if (it == at_) {
        at_ = std::next(it);
        onEntry_ = false;
      }
      entries_.erase(it);
    }
    byRecord_[recno] = key;
    entries_.insert({key, recno});
  }
  void top() {
    at_ = entries_.begin();
    onEntry_ = false;
  }
  void bottom() {
    at_ = entries_.end();
    onEntry_ = false;
  }
  int next(uint32_t& recno) {
    // From a gap, at_ is already the entry to return; only a cursor on an entry has to advance. At
    // the end recno is left untouched.
    if (onEntry_) ++at_;
    onEntry_ = at_ != entries_.end();
    if (!onEntry_) return kStatusPastLast;
    recno = at_->second;
    return kStatusOk;
  }
  int previous(uint32_t& recno) {
    // Before the first entry the cursor stays in the gap there, so a following next() gives the
    // first entry. An empty set also ends here, as its begin equals its end.
    if (at_ == entries_.begin()) {
      onEntry_ = false;
      return kStatusBeforeFirst;
    }
    --at_;
    onEntry_ = true;
    recno = at_->second;
    return kStatusOk;
  }
  int seek(const std::string& key, uint32_t& recno) {
    recno = 0;
    // Record numbers start at 1 in these tests, so 0 sorts before every entry with the same key
    // and the search finds the first of several duplicates.
    auto found = entries_.lower_bound({key, 0});
    if (found == entries_.end()) {
      if (entries_.empty()) {
        top();
        return kStatusPastLast;
      }
      // Beyond the last key the status says so, yet the cursor rests on the last entry and its
      // record number is returned.
      at_ = std::prev(found);
      onEntry_ = true;
      recno = at_->second;
      return kStatusPastLast;
    }
    at_ = found;
    onEntry_ = true;
    recno = at_->second;
    // With keys 1 and 3, seeking 0 gives the entry of 1 and kStatusBeforeFirst, 2 gives the entry
    // of 3 and kStatusOk, and 4 gives the entry of 3 and kStatusPastLast.
    return found == entries_.begin() && compare(found->first, key) != 0 ? kStatusBeforeFirst
                                                                        : kStatusOk;
  }
  int current(std::string& key, uint32_t& recno) const {
    if (!onEntry_ || at_ == entries_.end()) return kStatusPastLast;
    key = at_->first;
    recno = at_->second;
    return kStatusOk;
  }
  std::vector<std::pair<std::string, uint32_t>> all() const {
    return {entries_.begin(), entries_.end()};
  }

 private:
  using Entry = std::pair<std::string, uint32_t>;
  // Numeric keys are the 8 bytes of a double. Character keys compare as unsigned bytes, so codes
  // above 127 sort after ASCII, and must hold at least keyLength_ bytes. Folding touches a to z
  // only.
  int compare(const std::string& a, const std::string& b) const {
    if (numeric_) {
      double x, y;
      std::memcpy(&x, a.data(), 8);
      std::memcpy(&y, b.data(), 8);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    for (int i = 0; i < keyLength_; ++i) {
      auto c = static_cast<unsigned char>(a[static_cast<std::size_t>(i)]);
      auto d = static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
      if (folded_) {
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        if (d >= 'a' && d <= 'z') d = static_cast<unsigned char>(d - 32);
      }
      if (c != d) return c < d ? -1 : 1;
    }
    return 0;
  }
  struct Less {
    const Model* model;
    bool operator()(const Entry& a, const Entry& b) const {
      const int c = model->compare(a.first, b.first);
      // The record number breaks ties, so equal keys, or keys that differ only in folded case, can
      // stand side by side in the set.
      return c != 0 ? c < 0 : a.second < b.second;
    }
  };
  int keyLength_;
  bool numeric_;
  bool folded_;
  std::set<Entry, Less> entries_;
  // The key each record has now, needed to find its old entry in entries_; insert() changes both
  // together.
  std::map<uint32_t, std::string> byRecord_;
  std::set<Entry, Less>::iterator at_;
  // True when the cursor is on at_, false when it is in the gap just before it. It is not true
  // while at_ is the end.
  bool onEntry_ = false;
};

// Reads the tree by position rather than through its cursor. The one key buffer is reused, so each
// key is copied out before the next read.
std::vector<std::pair<std::string, uint32_t>> treeEntries(IndexTree& tree) {
  std::vector<std::pair<std::string, uint32_t>> out;
  std::string key(static_cast<std::size_t>(tree.keyLength()), '\0');
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const uint32_t recno = tree.entry(i, key.data());
    out.emplace_back(key, recno);
  }
  return out;
}

struct Shape {
  const char* what;
  int keyLength;
  bool numeric;
  bool folded;
};

std::string randomKey(std::mt19937& random, const Shape& shape) {
  // Gives -5 to 5 in steps of 0.25: a remainder of 23 becomes 3, then 0.75. Only 41 values exist,
  // so keys repeat. The cast to int comes before the subtraction because the generator's values
  // are unsigned.
  if (shape.numeric)
    return numericKey(static_cast<double>(static_cast<int>(random() % 41) - 20) / 4);
  // Few letters, in both cases, so that keys repeat and differ only late or only in case.
  static const char letters[] = "aAbB ";
  std::string key(static_cast<std::size_t>(shape.keyLength), 'a');
  for (char& c : key) c = letters[random() % 5];
  return key;
}

// Each step does the same thing to tree and model and compares what they return. Seeds are fixed,
// so a failure repeats, and the traces name its shape, seed and step. ASSERT stops at the first
// difference, as later steps would start from differing states.
TEST(IndexTree, ChangesKeptAsideBehaveLikeEntriesKeptInOrder) {
  const Shape shapes[] = {
      {"short character keys", 3, false, false}, {"short character keys, folded", 3, false, true},
      {"long character keys", 12, false, false}, {"long character keys, folded", 12, false, true},
      {"numeric keys", 8, true, false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      const uint32_t records = 1 + random() % 60;
      Model model(shape.keyLength, shape.numeric, shape.folded);
      IndexTree tree(shape.keyLength, shape.numeric);
      tree.setCaseSensitive(!shape.folded);
      // Start from a file's entries, in order or not.
      NdxEntries file;
      for (uint32_t r = 1; r <= records; ++r) {
        // About a quarter of the records stay out of the file, so later inserts both add new
        // entries and replace old ones.
        if (random() % 4 == 0) continue;
        const std::string key = randomKey(random, shape);
        file.keys += key;
        file.recnos.push_back(r);
        model.insert(key, r);
      }
      uint32_t twice = 0;
      tree.load(std::move(file), twice);
      model.bottom();  // a loaded index's cursor is after its last entry
      for (int step = 0; step < 400; ++step) {
        // Both numbers start at 0 in each step, so a call that finds nothing and leaves its number
        // alone still compares equal.
        uint32_t r1 = 0, r2 = 0;
        std::string k1, k2;
        switch (random() % 10) {
          case 0:
          case 1:
          case 2:
          case 3: {
            const uint32_t recno = 1 + random() % records;
            const std::string key = randomKey(random, shape);
            tree.insert(key.data(), recno);
            model.insert(key, recno);
            break;
          }
          case 4:
            ASSERT_EQ(tree.next(r1), model.next(r2)) << step;
            ASSERT_EQ(r1, r2) << step;
            break;
          case 5:
            ASSERT_EQ(tree.previous(r1), model.previous(r2)) << step;
            ASSERT_EQ(r1, r2) << step;
            break;
          case 6: {
            const std::string key = randomKey(random, shape);
            ASSERT_EQ(tree.seek(key.data(), r1), model.seek(key, r2)) << step;
            ASSERT_EQ(r1, r2) << step;
            break;
          }
          case 7:
            ASSERT_EQ(tree.current(k1, r1), model.current(k2, r2)) << step;
            ASSERT_EQ(r1, r2) << step;
            ASSERT_EQ(k1, k2) << step;
            break;
          case 8:
            if (random() % 2) {
              tree.top();
              model.top();
            } else {
              tree.bottom();
              model.bottom();
            }
            break;
          default: {
            // A walk that rewrites each record it steps on, as a run in index order does.
            for (int n = 0; n < 5; ++n) {
              // The rewrite takes away the entry under the cursor. A new key further on is met
              // again by the walk, one further back is not; the limit of five keeps the walk short
              // either way.
              const int status = tree.next(r1);
              ASSERT_EQ(status, model.next(r2)) << step;
              if (status != kStatusOk) break;
              ASSERT_EQ(r1, r2) << step;
              const std::string key = randomKey(random, shape);
              tree.insert(key.data(), r1);
              model.insert(key, r1);
            }
          }
        }
      }
      // Compares every entry, including those the cursor did not reach, with key bytes exact even
      // where the order is folded.
      ASSERT_EQ(treeEntries(tree), model.all());
    }
  }
}

TEST(IndexTree, LoadingFindsOrderAndRecordsListedTwice) {
  IndexTree tree(8, true);
  // Equal keys count as in order when their record numbers rise, here 1 then 2 under key 2.
  NdxEntries ordered{numericKey(1) + numericKey(2) + numericKey(2), {3, 1, 2}};
  uint32_t twice = 0;
  EXPECT_EQ(tree.load(std::move(ordered), twice), IndexTree::Loaded::inOrder);
  NdxEntries shuffled{numericKey(2) + numericKey(-1) + numericKey(2), {2, 3, 1}};
  EXPECT_EQ(tree.load(std::move(shuffled), twice), IndexTree::Loaded::reordered);
  // Three entries, not six: the second load replaced the first. The two entries of key 2 are now
  // sorted by record number.
  EXPECT_EQ(treeEntries(tree), (std::vector<std::pair<std::string, uint32_t>>{
                                   {numericKey(-1), 3}, {numericKey(2), 1}, {numericKey(2), 2}}));
  // A file in byte order, folded before its first use: walked in folded order from the top.
  IndexTree names(2, false);
  // Two bytes a key: AB, Ba, ab. Folded, the third equals the first and moves ahead of Ba, so the
  // walk gives records 1, 3, 2.
  NdxEntries bytes{"ABBaab", {1, 2, 3}};
  EXPECT_EQ(names.load(std::move(bytes), twice), IndexTree::Loaded::inOrder);
  names.setCaseSensitive(false);
  uint32_t recno = 0;
  std::vector<uint32_t> walked;
  while (names.next(recno) == kStatusOk) walked.push_back(recno);
  EXPECT_EQ(walked, (std::vector<uint32_t>{1, 3, 2}));
  // Record 4 is listed under keys 1 and 3. Though the keys rise, the load reports the record in
  // twice and leaves the tree empty, without the entries it held before.
  NdxEntries repeated{numericKey(1) + numericKey(2) + numericKey(3), {4, 9, 4}};
  EXPECT_EQ(tree.load(std::move(repeated), twice), IndexTree::Loaded::listedTwice);
  EXPECT_EQ(twice, 4u);
  EXPECT_EQ(tree.size(), 0u);
}

}  // namespace
}  // namespace q7::engine::test
