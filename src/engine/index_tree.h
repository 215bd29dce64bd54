// An open index in memory: its entries ordered by key and then record number, a cursor, and
// the entry of each record. Keys come and go in the key buffer's form: a character key of
// the key length, or an 8-byte little-endian IEEE double. Numeric keys are held as 8 bytes
// that compare like the numbers (so NaNs and -0 cannot upset the order), character keys as
// they are, compared byte by byte or with a-z folded to capitals.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace q7::engine {

class IndexTree {
 public:
  IndexTree(int keyLength, bool numeric);
  IndexTree(const IndexTree&) = delete;
  IndexTree& operator=(const IndexTree&) = delete;

  int keyLength() const { return keyLength_; }
  bool numeric() const { return numeric_; }
  bool caseSensitive() const { return caseSensitive_; }
  // Changing the comparison orders the entries again; the cursor goes to the top.
  void setCaseSensitive(bool on);
  std::size_t size() const { return entries_.size(); }
  // Removes every entry; the cursor goes to the top.
  void clear();

  // Enters key as the key of recno, replacing the record's entry if it has one. Returns
  // false when recno already had an entry (for loading a file, where that is damage).
  bool insert(const char* key, uint32_t recno);
  void erase(uint32_t recno);
  bool has(uint32_t recno) const;
  // Whether recno's entry has exactly this key.
  bool hasKey(uint32_t recno, const char* key) const;

  // Cursor moves, with the statuses of the record manager (0, 9, 11).
  void top();
  void bottom();
  int next(uint32_t& recno);
  int previous(uint32_t& recno);
  int seek(const char* key, uint32_t& recno);
  int current(std::string& key, uint32_t& recno) const;

  // Every entry in order, keys in the key buffer's form.
  template <typename Visit>
  void forEach(Visit visit) const {
    std::string key;
    for (const Entry& e : entries_) {
      outerKey(e.slot, key);
      visit(key, e.recno);
    }
  }

 private:
  // The first 8 bytes of the key (folded when the comparison folds) ride in the entry, so
  // most comparisons never touch the key store.
  struct Entry {
    uint64_t prefix;
    uint32_t slot;  // position of the key in keys_, in key lengths
    uint32_t recno;
  };
  struct Probe {
    uint64_t prefix;
    const char* key;  // inner form
    uint32_t recno;
  };
  struct Order {
    using is_transparent = void;
    const IndexTree* tree;
    bool operator()(const Entry& a, const Entry& b) const;
    bool operator()(const Entry& a, const Probe& b) const;
    bool operator()(const Probe& a, const Entry& b) const;
  };
  using Entries = std::set<Entry, Order>;

  int compareKeys(const char* a, const char* b) const;
  uint64_t prefixOf(const char* inner) const;
  const char* keyAt(uint32_t slot) const { return keys_.data() + static_cast<std::size_t>(slot) * keyLength_; }
  void innerKey(const char* key, char* inner) const;
  void outerKey(uint32_t slot, std::string& key) const;
  uint32_t storeKey(const char* inner);

  int keyLength_;
  bool numeric_;
  bool caseSensitive_ = true;
  std::string keys_;
  std::vector<uint32_t> freeSlots_;
  Entries entries_;
  std::vector<Entries::iterator> byRecord_;  // entries_.end() where a record has none
  // The cursor: on *at, or (onEntry false) in the gap just before at.
  Entries::iterator at_;
  bool onEntry_ = false;
};

}  // namespace q7::engine
