/*
 * Keeps one index as parallel arrays sorted by key and then record number, with a cursor and a
 * table from record number to place. load only parks a file's keys, build turns them into the
 * sorted arrays, and insert mostly appends to a list of waiting changes that applyChanges later
 * merges in. Cursor moves, seek, current and entry therefore start with applyChanges, which itself
 * starts with build, and a new method that reads the order needs the same. prefixes_, recnos_,
 * keys_ and placeOf_ describe the same entries and have to change together.
 */
#include "engine/index_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "engine/ndx_file.h"
#include "engine/record_manager.h"

namespace q7::engine {

namespace {

inline unsigned char fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

IndexTree::IndexTree(int keyLength, bool numeric) : keyLength_(keyLength), numeric_(numeric) {}

// Packs the first 8 key bytes with the first one highest, so that comparing two numbers compares
// the bytes from left to right. A shorter key is filled with zeros: "Ab" of length 2 gives
// 0x4162000000000000, or 0x4142000000000000 when folded. Numeric bytes are not folded, since they
// are parts of a number.
uint64_t IndexTree::prefixOf(const char* inner) const {
  uint64_t p = 0;
  for (int i = 0; i < 8; ++i) {
    unsigned char c = i < keyLength_ ? static_cast<unsigned char>(inner[i]) : 0;
    if (!numeric_ && !caseSensitive_) c = fold(c);
    p = (p << 8) | c;
  }
  return p;
}

// The record number breaks ties between equal keys, so entries of different records never compare
// equal and their order is fixed. A numeric key is whole in its prefix, which is why its probe may
// carry a null key.
bool IndexTree::less(const Probe& a, const Probe& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  if (!numeric_) {
    // The first 8 bytes are equal (folded when the comparison folds); the rest decides.
    for (int i = 8; i < keyLength_; ++i) {
      unsigned char x = static_cast<unsigned char>(a.key[i]);
      unsigned char y = static_cast<unsigned char>(b.key[i]);
      if (!caseSensitive_) {
        x = fold(x);
        y = fold(y);
      }
      if (x != y) return x < y;
    }
  }
  return a.recno < b.recno;
}

IndexTree::Probe IndexTree::probeAt(std::size_t i) const {
  return Probe{prefixes_[i], numeric_ ? nullptr : keyAt(i), recnos_[i]};
}

IndexTree::Probe IndexTree::probeOf(const Change& change) const {
  const char* key =
      numeric_ ? nullptr : changedKeys_.data() + change.key * static_cast<std::size_t>(keyLength_);
  return Probe{change.prefix, key, change.recno};
}

// A double's bits turned so that unsigned big-endian comparison orders them as numbers.
void IndexTree::innerKey(const char* key, char* inner) const {
  if (!numeric_) {
    std::memcpy(inner, key, static_cast<std::size_t>(keyLength_));
    return;
  }
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(key[i]);
  if (bits == (uint64_t{1} << 63)) bits = 0;  // -0 is 0
  // Setting the top bit lifts the numbers from zero up above the negative ones; inverting a
  // negative one makes the larger magnitude the smaller value. 1.0 goes from 0x3FF0000000000000 to
  // 0xBFF0000000000000 and -1.0 from 0xBFF0000000000000 to 0x400FFFFFFFFFFFFF, so -1.0 sorts
  // first.
  bits = (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  for (int i = 0; i < 8; ++i) inner[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
}

void IndexTree::outerKey(uint64_t prefix, const char* inner, char* key) const {
  if (!numeric_) {
    std::memcpy(key, inner, static_cast<std::size_t>(keyLength_));
    return;
  }
  uint64_t bits = (prefix >> 63) ? prefix & ~(uint64_t{1} << 63) : ~prefix;
  for (int i = 0; i < 8; ++i) key[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

std::size_t IndexTree::lowerBound(const Probe& probe) const {
  std::size_t low = 0, high = recnos_.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (less(probeAt(mid), probe))
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void IndexTree::resizeEntries(std::size_t count) {
  prefixes_.resize(count);
  recnos_.resize(count);
  if (!numeric_) keys_.resize(count * static_cast<std::size_t>(keyLength_));
}

void IndexTree::moveEntry(std::size_t from, std::size_t to) {
  prefixes_[to] = prefixes_[from];
  recnos_[to] = recnos_[from];
  if (!numeric_) {
    const std::size_t kl = static_cast<std::size_t>(keyLength_);
    std::memmove(&keys_[to * kl], &keys_[from * kl], kl);
  }
}

void IndexTree::putEntry(std::size_t at, const Probe& probe) {
  prefixes_[at] = probe.prefix;
  recnos_[at] = probe.recno;
  if (!numeric_) {
    const std::size_t kl = static_cast<std::size_t>(keyLength_);
    std::memcpy(&keys_[at * kl], probe.key, kl);
  }
}

// Rebuilds the whole table, which also wipes the kChanged marks, so it may run only when no change
// is waiting or the waiting ones have just been merged.
void IndexTree::indexPositions() {
  uint32_t highest = 0;
  for (uint32_t r : recnos_) highest = std::max(highest, r);
  if (placeOf_.size() <= highest) placeOf_.resize(static_cast<std::size_t>(highest) + 1);
  std::fill(placeOf_.begin(), placeOf_.end(), kNone);
  for (std::size_t i = 0; i < recnos_.size(); ++i) placeOf_[recnos_[i]] = static_cast<uint32_t>(i);
}

void IndexTree::sortEntries() {
  std::vector<uint32_t> order(recnos_.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return less(probeAt(a), probeAt(b)); });
  std::vector<uint64_t> prefixes(order.size());
  std::vector<uint32_t> recnos(order.size());
  std::string keys(keys_.size(), '\0');
  const std::size_t kl = static_cast<std::size_t>(keyLength_);
  for (std::size_t i = 0; i < order.size(); ++i) {
    prefixes[i] = prefixes_[order[i]];
    recnos[i] = recnos_[order[i]];
    if (!numeric_) std::memcpy(&keys[i * kl], keyAt(order[i]), kl);
  }
  prefixes_ = std::move(prefixes);
  recnos_ = std::move(recnos);
  keys_ = std::move(keys);
  indexPositions();
}

void IndexTree::clear() {
  built_ = true;
  fileKeys_.clear();
  prefixes_.clear();
  recnos_.clear();
  keys_.clear();
  placeOf_.clear();
  changes_.clear();
  changedKeys_.clear();
  added_ = 0;
  cursor_ = 0;
  onEntry_ = false;
}

// The prefix of a numeric key given as a little-endian double: its inner form read as a
// big-endian number (innerKey).
uint64_t IndexTree::numericPrefix(const char* key) const {
  // Must give the same number as innerKey followed by prefixOf: insert and hasKey come this way,
  // seek and changeNow the other.
  uint64_t bits = 0;
  std::memcpy(&bits, key, 8);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  if (bits == (uint64_t{1} << 63)) bits = 0;  // -0 is 0
  return (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
}

IndexTree::Loaded IndexTree::load(NdxEntries&& entries, uint32_t& recno) {
  clear();
  const std::size_t count = entries.recnos.size();
  const std::size_t kl = static_cast<std::size_t>(keyLength_);
  // Checked now, put in order when first needed (build).
  std::vector<bool> seen;
  for (uint32_t r : entries.recnos) {
    if (seen.size() <= r)
      seen.resize(std::max<std::size_t>(static_cast<std::size_t>(r) + 1, seen.size() * 2));
    if (seen[r]) {
      recno = r;
      return Loaded::listedTwice;
    }
    seen[r] = true;
  }
  bool inOrder = true;
  const char* keys = entries.keys.data();
  for (std::size_t i = 1; i < count && inOrder; ++i) {
    const char* a = keys + (i - 1) * kl;
    const char* b = keys + i * kl;
    const Probe pa{numeric_ ? numericPrefix(a) : prefixOf(a), a, entries.recnos[i - 1]};
    const Probe pb{numeric_ ? numericPrefix(b) : prefixOf(b), b, entries.recnos[i]};
    inOrder = less(pa, pb);
  }
  recnos_ = std::move(entries.recnos);
  fileKeys_ = std::move(entries.keys);
  // From here recnos_ is in file order and prefixes_ is empty, so size() is already right but
  // anything that needs the order has to call build first.
  built_ = false;
  // Loaded into an empty index whose cursor stood at the top, which was also its end.
  cursor_ = count;
  onEntry_ = false;
  return inOrder ? Loaded::inOrder : Loaded::reordered;
}

void IndexTree::build() {
  if (built_) return;
  built_ = true;
  const std::size_t count = recnos_.size();
  prefixes_.resize(count);
  if (numeric_) {
    for (std::size_t i = 0; i < count; ++i) prefixes_[i] = numericPrefix(fileKeys_.data() + i * 8);
    std::string().swap(fileKeys_);
  } else {
    keys_ = std::move(fileKeys_);
    fileKeys_.clear();
    for (std::size_t i = 0; i < count; ++i) prefixes_[i] = prefixOf(keyAt(i));
  }
  bool inOrder = true;
  // Checked again although load has checked it, because setCaseSensitive may have changed the
  // comparison in between.
  for (std::size_t i = 1; i < count && inOrder; ++i) inOrder = less(probeAt(i - 1), probeAt(i));
  if (inOrder)
    indexPositions();
  else
    sortEntries();
}

void IndexTree::setCaseSensitive(bool on) {
  if (on == caseSensitive_ || numeric_) {
    caseSensitive_ = numeric_ || on;
    return;
  }
  if (!built_) {
    caseSensitive_ = on;  // build orders the entries by it
    cursor_ = 0;
    onEntry_ = false;
    return;
  }
  // Waiting changes carry prefixes made for the old comparison, so they are merged under it before
  // the flag turns; afterwards the prefixes are made again and the entries sorted.
  applyChanges();
  caseSensitive_ = on;
  for (std::size_t i = 0; i < recnos_.size(); ++i) prefixes_[i] = prefixOf(keyAt(i));
  sortEntries();
  top();
}

bool IndexTree::has(uint32_t recno) {
  build();
  return recno < placeOf_.size() && placeOf_[recno] != kNone;
}

bool IndexTree::hasKey(uint32_t recno, const char* key) {
  build();
  // Character keys are their own inner form; a numeric one is compared as its prefix.
  const std::size_t kl = static_cast<std::size_t>(keyLength_);
  const uint32_t place = recno < placeOf_.size() ? placeOf_[recno] : kNone;
  // This test has to come first: kNone has all bits set and would pass for a change in the next
  // one.
  if (place == kNone) return false;
  if (place & kChanged) {
    const Change& change = changes_[place & ~kChanged];
    return numeric_ ? change.prefix == numericPrefix(key)
                    : std::memcmp(&changedKeys_[change.key * kl], key, kl) == 0;
  }
  const std::size_t at = place;
  return numeric_ ? prefixes_[at] == numericPrefix(key) : std::memcmp(keyAt(at), key, kl) == 0;
}

void IndexTree::insert(const char* key, uint32_t recno) {
  build();
  // While an entry lies at cursor_, be the cursor on it or in the gap before it, a new key for its
  // record is placed at once. The cursor's record thus never has a waiting change, which
  // applyChanges relies on to find the cursor again.
  if (cursor_ < recnos_.size() && recnos_[cursor_] == recno) {
    char inner[kMaxKeyLength];
    innerKey(key, inner);
    applyChanges();
    changeNow(inner, recno);
    return;
  }
  // Character keys are their own inner form; a numeric one is all in its prefix.
  const char* inner = key;
  const uint64_t prefix = numeric_ ? numericPrefix(key) : prefixOf(key);
  const std::size_t kl = static_cast<std::size_t>(keyLength_);
  if (placeOf_.size() <= recno)
    placeOf_.resize(static_cast<std::size_t>(recno) + 1 + placeOf_.size() / 2, kNone);
  uint32_t& place = placeOf_[recno];
  if (place != kNone && (place & kChanged)) {
    Change& earlier = changes_[place & ~kChanged];
    earlier.prefix = prefix;
    if (!numeric_) std::memcpy(&changedKeys_[earlier.key * kl], inner, kl);
    return;
  }
  // Room for a change of every entry at once: a run that changes every record then needs
  // no more than that, never the old and the new room side by side.
  if (changes_.empty()) changes_.reserve(std::max<std::size_t>(recnos_.size(), 16));
  // Only a record with neither an entry nor a change adds to size(), and place has to be tested
  // before the next line overwrites it.
  if (place == kNone) ++added_;
  place = kChanged | static_cast<uint32_t>(changes_.size());
  changes_.push_back(
      Change{prefix, recno, numeric_ ? 0 : static_cast<uint32_t>(changedKeys_.size() / kl)});
  if (!numeric_) changedKeys_.append(inner, kl);
}

// The record under the cursor changes its key: its entry goes (the cursor stays in the gap,
// before the entry that followed) and the new one goes in its place in the order.
void IndexTree::changeNow(const char* inner, uint32_t recno) {
  // Take records 5, 7, 9 in order with the cursor on 7. Its entry is removed, leaving the cursor
  // in the gap before 9 at place 1. If the new key sorts last, the order is 5, 9, 7 and the cursor
  // stays at 1; if it sorts first, the order is 7, 5, 9 and the cursor moves to 2. Either way next
  // gives 9.
  const std::size_t from = placeOf_[recno];
  const std::size_t last = recnos_.size() - 1;
  for (std::size_t i = from; i < last; ++i) moveEntry(i + 1, i);
  if (cursor_ == from)
    onEntry_ = false;
  else if (cursor_ > from)
    --cursor_;
  resizeEntries(last);
  const Probe probe{prefixOf(inner), inner, recno};
  const std::size_t to = lowerBound(probe);
  resizeEntries(last + 1);
  for (std::size_t i = last; i > to; --i) moveEntry(i - 1, i);
  putEntry(to, probe);
  // An entry that lands exactly in the gap counts as before it, so next goes on to the entry that
  // followed the old one.
  if (to <= cursor_) ++cursor_;
  for (std::size_t i = std::min(from, to); i <= std::max(from, to); ++i)
    placeOf_[recnos_[i]] = static_cast<uint32_t>(i);
}

void IndexTree::applyChanges() {
  build();
  if (changes_.empty()) return;
  // Places shift in the merge, so the cursor is remembered by the record it is at; kNone stands
  // for the end and stays the end even if entries are added there.
  const uint32_t anchor = cursor_ < recnos_.size() ? recnos_[cursor_] : kNone;
  // Keys of up to 8 bytes (numeric keys among them) are whole in their prefix.
  if (numeric_ || keyLength_ <= 8) {
    auto before = [](const Change& a, const Change& b) {
      return a.prefix != b.prefix ? a.prefix < b.prefix : a.recno < b.recno;
    };
    // Sorting leaves the change numbers in placeOf_ out of step with changes_. The steps below
    // read only the kChanged bit, and indexPositions then rewrites the table.
    if (!std::is_sorted(changes_.begin(), changes_.end(), before))
      std::sort(changes_.begin(), changes_.end(), before);
  } else {
    auto before = [&](const Change& a, const Change& b) { return less(probeOf(a), probeOf(b)); };
    if (!std::is_sorted(changes_.begin(), changes_.end(), before))
      std::sort(changes_.begin(), changes_.end(), before);
  }
  // The entries the changes replace go; the others keep their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < recnos_.size(); ++i) {
    const uint32_t r = recnos_[i];
    if (placeOf_[r] & kChanged) continue;  // every applied entry has a place: never kNone
    if (kept != i) moveEntry(i, kept);
    ++kept;
  }
  // Merged from the back, so that no entry is overwritten before it has moved.
  const std::size_t changes = changes_.size();
  resizeEntries(kept + changes);
  std::size_t out = kept + changes, old = kept, add = changes;
  // With 10, 20, 30 kept and 15, 40 to add, the five slots fill from the end: 40, then 30, 20 and
  // 15. The loop stops there because 10 already lies in its place.
  while (add > 0) {
    --out;
    const Probe next = probeOf(changes_[add - 1]);
    if (old > 0 && less(next, probeAt(old - 1))) {
      moveEntry(--old, out);
    } else {
      putEntry(out, next);
      --add;
    }
  }
  // The room the changes took is given back: a run may change every record once.
  std::vector<Change>().swap(changes_);
  std::string().swap(changedKeys_);
  added_ = 0;
  indexPositions();
  cursor_ = anchor == kNone ? recnos_.size() : placeOf_[anchor];
}

void IndexTree::top() {
  applyChanges();
  cursor_ = 0;
  onEntry_ = false;
}

void IndexTree::bottom() {
  applyChanges();
  cursor_ = recnos_.size();
  onEntry_ = false;
}

int IndexTree::next(uint32_t& recno) {
  applyChanges();
  // On an entry the cursor steps past it; in a gap the entry at cursor_ is itself the next one. At
  // the end cursor_ stays at the number of entries, so further calls give the same status.
  if (onEntry_) ++cursor_;
  onEntry_ = cursor_ < recnos_.size();
  if (!onEntry_) return kStatusPastLast;
  recno = recnos_[cursor_];
  return kStatusOk;
}

int IndexTree::previous(uint32_t& recno) {
  applyChanges();
  if (cursor_ == 0) {
    onEntry_ = false;
    return kStatusBeforeFirst;
  }
  --cursor_;
  onEntry_ = true;
  recno = recnos_[cursor_];
  return kStatusOk;
}

// Over keys 10, 20, 30: seeking 20 lands on 20 and seeking 25 on 30, both with kStatusOk, so the
// status alone does not tell an exact match. Seeking 5 lands on 10 with kStatusBeforeFirst,
// seeking 35 on 30 with kStatusPastLast. In an empty index recno stays 0 and the cursor is in the
// gap at the top.
int IndexTree::seek(const char* key, uint32_t& recno) {
  applyChanges();
  char inner[kMaxKeyLength];
  innerKey(key, inner);
  recno = 0;
  const Probe probe{prefixOf(inner), inner, 0};
  const std::size_t found = lowerBound(probe);
  if (found == recnos_.size()) {
    if (recnos_.empty()) {
      top();
      return kStatusPastLast;
    }
    cursor_ = found - 1;
    onEntry_ = true;
    recno = recnos_[cursor_];
    return kStatusPastLast;
  }
  cursor_ = found;
  onEntry_ = true;
  recno = recnos_[found];
  // Below the first entry unless the first entry carries the key sought.
  if (found == 0 && less(probe, Probe{prefixes_[0], numeric_ ? nullptr : keyAt(0), 0}))
    return kStatusBeforeFirst;
  return kStatusOk;
}

int IndexTree::current(std::string& key, uint32_t& recno) {
  applyChanges();
  if (!onEntry_ || cursor_ >= recnos_.size()) return kStatusPastLast;
  key.resize(static_cast<std::size_t>(keyLength_));
  outerKey(prefixes_[cursor_], numeric_ ? nullptr : keyAt(cursor_), key.data());
  recno = recnos_[cursor_];
  return kStatusOk;
}

// i is not checked against size(). With nothing waiting applyChanges returns early, so a walk can
// call this for each entry.
uint32_t IndexTree::entry(std::size_t i, char* key) {
  applyChanges();
  outerKey(prefixes_[i], numeric_ ? nullptr : keyAt(i), key);
  return recnos_[i];
}

}  // namespace q7::engine
