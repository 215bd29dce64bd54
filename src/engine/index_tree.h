// An open index in memory: its entries ordered by key and then record number, a cursor, and
// the entry of each record. Keys come and go in the key buffer's form: a character key of
// the key length, or an 8-byte little-endian IEEE double. Numeric keys are held as 8 bytes
// that compare like the numbers (so NaNs and -0 cannot upset the order), character keys as
// they are, compared byte by byte or with a-z folded to capitals.
//
// Form. The entries are arrays in index order: the first 8 bytes of each key as a number
// that compares like them (folded when the comparison folds), the record number, and for
// character keys the whole key. The entries of a file are checked when they are loaded but
// put into that form only when first needed (a change, a cursor move, a walk), so that a
// program that only hands an index on to the next never spends the time.
// A changed key is not put in its place at once: changes are kept aside and applied
// together, with one sort of the changed keys and one merge, before the entries are next
// read (a cursor move, a seek, a walk over every entry). A change to the record under the
// cursor is applied at once, so that the cursor moves exactly as it would over entries
// kept in order all the time: when the entry under it goes, it stays in the gap where the
// entry was, before the entry that followed it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace q7::engine {

struct NdxEntries;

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
  std::size_t size() const { return recnos_.size() + added_; }
  // Removes every entry; the cursor goes to the top.
  void clear();

  // What loading entries found.
  enum class Loaded : uint8_t { inOrder, reordered, listedTwice };
  // Replaces the entries with those of a file (keys in file form, in file order); entries
  // out of order for the comparison are sorted. listedTwice (with recno set) when a record
  // has two entries; the tree is then empty. The cursor goes after the last entry.
  Loaded load(NdxEntries&& entries, uint32_t& recno);

  // Enters key as the key of recno, replacing the record's entry if it has one.
  void insert(const char* key, uint32_t recno);
  bool has(uint32_t recno);
  // Whether recno's entry has exactly this key.
  bool hasKey(uint32_t recno, const char* key);

  // Cursor moves, with the statuses of the record manager (0, 9, 11).
  void top();
  void bottom();
  int next(uint32_t& recno);
  int previous(uint32_t& recno);
  int seek(const char* key, uint32_t& recno);
  int current(std::string& key, uint32_t& recno);

  // Entry i (0 .. size() - 1) in index order, its key in the key buffer's form into key
  // (keyLength bytes); applies waiting changes first.
  uint32_t entry(std::size_t i, char* key);
  // Applies the changes kept aside (see Form above).
  void applyChanges();

  // Every entry in order, keys in the key buffer's form.
  template <typename Visit>
  void forEach(Visit visit) {
    std::string key(static_cast<std::size_t>(keyLength_), '\0');
    for (std::size_t i = 0; i < size(); ++i) {
      const uint32_t recno = entry(i, key.data());
      visit(key, recno);
    }
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // A key to place: its prefix, the whole key in inner form (character keys), its record.
  struct Probe {
    uint64_t prefix;
    const char* key;
    uint32_t recno;
  };

  // A change kept aside: the record and the prefix of its new key.
  struct Change {
    uint64_t prefix;
    uint32_t recno;
    uint32_t key;  // place in changedKeys_, in key lengths
  };

  bool less(const Probe& a, const Probe& b) const;
  Probe probeAt(std::size_t i) const;
  Probe probeOf(const Change& change) const;
  uint64_t prefixOf(const char* inner) const;
  void innerKey(const char* key, char* inner) const;
  void outerKey(uint64_t prefix, const char* inner, char* key) const;
  const char* keyAt(std::size_t i) const {
    return keys_.data() + i * static_cast<std::size_t>(keyLength_);
  }
  std::size_t lowerBound(const Probe& probe) const;
  void resizeEntries(std::size_t count);
  void moveEntry(std::size_t from, std::size_t to);
  void putEntry(std::size_t at, const Probe& probe);
  void indexPositions();
  void sortEntries();
  void changeNow(const char* inner, uint32_t recno);
  void build();
  uint64_t numericPrefix(const char* key) const;

  int keyLength_;
  bool numeric_;
  bool caseSensitive_ = true;
  // The applied entries, in order: prefixes, record numbers and (character keys) the keys.
  std::vector<uint64_t> prefixes_;
  std::vector<uint32_t> recnos_;
  std::string keys_;
  // By record number: its change (kChanged | the change's number) while it has one, else its
  // entry's place, or kNone when it has neither. A changed record's old place is needed by
  // no one until the changes are applied, and they place every entry anew.
  static constexpr uint32_t kChanged = uint32_t{1} << 31;
  std::vector<uint32_t> placeOf_;
  // Loaded entries not put into the arrays yet: recnos_ holds their record numbers and
  // fileKeys_ their keys in file order.
  bool built_ = true;
  std::string fileKeys_;
  // The changes kept aside (Change above), the latest change of each record in place of
  // the earlier ones; for character keys the whole new keys (inner form) in changedKeys_.
  std::vector<Change> changes_;
  std::string changedKeys_;
  std::size_t added_ = 0;  // changes of records that have no applied entry
  // The cursor: on entry cursor_, or (onEntry_ false) in the gap just before it.
  std::size_t cursor_ = 0;
  bool onEntry_ = false;
};

}  // namespace q7::engine
