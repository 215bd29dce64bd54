#include "engine/index_tree.h"

#include <cstring>

#include "engine/record_manager.h"

namespace q7::engine {

namespace {

inline unsigned char fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

IndexTree::IndexTree(int keyLength, bool numeric)
    : keyLength_(keyLength), numeric_(numeric), entries_(Order{this}) {
  at_ = entries_.begin();
}

int IndexTree::compareKeys(const char* a, const char* b) const {
  if (numeric_ || caseSensitive_) return std::memcmp(a, b, static_cast<std::size_t>(keyLength_));
  for (int i = 0; i < keyLength_; ++i) {
    unsigned char x = fold(static_cast<unsigned char>(a[i]));
    unsigned char y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

uint64_t IndexTree::prefixOf(const char* inner) const {
  uint64_t p = 0;
  for (int i = 0; i < 8; ++i) {
    unsigned char c = i < keyLength_ ? static_cast<unsigned char>(inner[i]) : 0;
    if (!numeric_ && !caseSensitive_) c = fold(c);
    p = (p << 8) | c;
  }
  return p;
}

bool IndexTree::Order::operator()(const Entry& a, const Entry& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  int c = tree->compareKeys(tree->keyAt(a.slot), tree->keyAt(b.slot));
  return c != 0 ? c < 0 : a.recno < b.recno;
}
bool IndexTree::Order::operator()(const Entry& a, const Probe& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  int c = tree->compareKeys(tree->keyAt(a.slot), b.key);
  return c != 0 ? c < 0 : a.recno < b.recno;
}
bool IndexTree::Order::operator()(const Probe& a, const Entry& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  int c = tree->compareKeys(a.key, tree->keyAt(b.slot));
  return c != 0 ? c < 0 : a.recno < b.recno;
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
  bits = (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  for (int i = 0; i < 8; ++i) inner[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
}

void IndexTree::outerKey(uint32_t slot, std::string& key) const {
  const char* inner = keyAt(slot);
  key.assign(inner, static_cast<std::size_t>(keyLength_));
  if (!numeric_) return;
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(inner[i]);
  bits = (bits >> 63) ? bits & ~(uint64_t{1} << 63) : ~bits;
  for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

uint32_t IndexTree::storeKey(const char* inner) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    std::memcpy(&keys_[static_cast<std::size_t>(slot) * keyLength_], inner, static_cast<std::size_t>(keyLength_));
  } else {
    slot = static_cast<uint32_t>(keys_.size() / static_cast<std::size_t>(keyLength_));
    keys_.append(inner, static_cast<std::size_t>(keyLength_));
  }
  return slot;
}

void IndexTree::clear() {
  entries_.clear();
  keys_.clear();
  freeSlots_.clear();
  byRecord_.clear();
  at_ = entries_.begin();
  onEntry_ = false;
}

void IndexTree::setCaseSensitive(bool on) {
  if (on == caseSensitive_ || numeric_) {
    caseSensitive_ = numeric_ || on;
    return;
  }
  std::vector<Entry> all(entries_.begin(), entries_.end());
  entries_.clear();
  caseSensitive_ = on;
  for (Entry e : all) {
    e.prefix = prefixOf(keyAt(e.slot));
    byRecord_[e.recno] = entries_.insert(e).first;
  }
  top();
}

bool IndexTree::insert(const char* key, uint32_t recno) {
  bool had = has(recno);
  if (had) erase(recno);
  char inner[kMaxKeyLength];
  innerKey(key, inner);
  Entry e{prefixOf(inner), storeKey(inner), recno};
  if (byRecord_.size() <= recno) byRecord_.resize(static_cast<std::size_t>(recno) + 1 + byRecord_.size() / 2, entries_.end());
  auto hint = entries_.end();
  // Entries loaded or built in order go in at the end without a search.
  if (!entries_.empty() && Order{this}(*std::prev(hint), e)) {
    byRecord_[recno] = entries_.emplace_hint(hint, e);
  } else {
    byRecord_[recno] = entries_.insert(e).first;
  }
  return !had;
}

void IndexTree::erase(uint32_t recno) {
  if (!has(recno)) return;
  auto it = byRecord_[recno];
  freeSlots_.push_back(it->slot);
  bool underCursor = it == at_;
  auto following = entries_.erase(it);
  if (underCursor) {
    at_ = following;
    onEntry_ = false;
  }
  byRecord_[recno] = entries_.end();
}

bool IndexTree::has(uint32_t recno) const {
  return recno < byRecord_.size() && byRecord_[recno] != entries_.end();
}

bool IndexTree::hasKey(uint32_t recno, const char* key) const {
  if (!has(recno)) return false;
  char inner[kMaxKeyLength];
  innerKey(key, inner);
  return std::memcmp(keyAt(byRecord_[recno]->slot), inner, static_cast<std::size_t>(keyLength_)) == 0;
}

void IndexTree::top() {
  at_ = entries_.begin();
  onEntry_ = false;
}

void IndexTree::bottom() {
  at_ = entries_.end();
  onEntry_ = false;
}

int IndexTree::next(uint32_t& recno) {
  if (onEntry_) ++at_;
  onEntry_ = at_ != entries_.end();
  if (!onEntry_) return kStatusPastLast;
  recno = at_->recno;
  return kStatusOk;
}

int IndexTree::previous(uint32_t& recno) {
  if (at_ == entries_.begin()) {
    onEntry_ = false;
    return kStatusBeforeFirst;
  }
  --at_;
  onEntry_ = true;
  recno = at_->recno;
  return kStatusOk;
}

int IndexTree::seek(const char* key, uint32_t& recno) {
  char inner[kMaxKeyLength];
  innerKey(key, inner);
  recno = 0;
  auto found = entries_.lower_bound(Probe{prefixOf(inner), inner, 0});
  if (found == entries_.end()) {
    if (entries_.empty()) {
      top();
      return kStatusPastLast;
    }
    at_ = std::prev(found);
    onEntry_ = true;
    recno = at_->recno;
    return kStatusPastLast;
  }
  at_ = found;
  onEntry_ = true;
  recno = at_->recno;
  if (found == entries_.begin() && compareKeys(keyAt(found->slot), inner) != 0) return kStatusBeforeFirst;
  return kStatusOk;
}

int IndexTree::current(std::string& key, uint32_t& recno) const {
  if (!onEntry_ || at_ == entries_.end()) return kStatusPastLast;
  outerKey(at_->slot, key);
  recno = at_->recno;
  return kStatusOk;
}

}  // namespace q7::engine
