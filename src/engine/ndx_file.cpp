/*
 * Turns the bytes of a dBASE III index file into a flat list of keys and record numbers in tree
 * order, and such a list back into a file. Reading goes from readNdxFile to parseNdx, which checks
 * the header with parseNdxHeader and then walks the blocks from the root; the header's limits on
 * entry size and keys per block are what keep the leaf reads inside a block. Writing needs a
 * header such as makeNdxHeader or parseNdxHeader fills in; buildNdx lays out the leaves, then the
 * branch levels, and fills in the header block last.
 */
#include "engine/ndx_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/record_manager.h"

namespace q7::engine {

namespace {

uint32_t get16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void put16(char* p, uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

Problem nodeProblem(int detail, uint32_t block, const std::string& what) {
  return problem(detail, "block " + std::to_string(block) + ": " + what);
}

}  // namespace

Problem makeNdxHeader(const std::string& expression, int keyLength, bool numeric, bool unique,
                      NdxHeader& h) {
  if (numeric ? keyLength != 8 : (keyLength < 1 || keyLength > kMaxKeyLength))
    return problem(detail::kBadKey, "key length " + std::to_string(keyLength) + " not possible (" +
                                        (numeric ? std::string("8 for a number")
                                                 : "1 to " + std::to_string(kMaxKeyLength)) +
                                        ")");
  // The expression starts at byte 24 and needs a closing NUL in the 512-byte block, which leaves
  // 487 characters. A NUL inside it would cut it short when the file is read.
  if (expression.empty() || expression.size() > kNdxBlockSize - 25 ||
      expression.find('\0') != std::string::npos)
    return problem(detail::kBadKey, "a key expression is 1 to " +
                                        std::to_string(kNdxBlockSize - 25) + " characters long");
  h = NdxHeader{};
  h.keyLength = keyLength;
  h.numeric = numeric;
  h.unique = unique;
  // A 10-byte key gives (10 + 8 + 3) / 4 * 4 = 20 bytes an entry and 508 / 20 = 25 keys a block; a
  // 100-byte key gives 108 bytes and 4 keys.
  h.entrySize = (keyLength + 8 + 3) / 4 * 4;
  h.keysPerBlock = static_cast<int>((kNdxBlockSize - 4) / static_cast<std::size_t>(h.entrySize));
  h.expression = expression;
  return {};
}

Problem parseNdxHeader(const unsigned char* b, std::size_t size, NdxHeader& h) {
  auto bad = [](const std::string& what) { return problem(detail::kBadIndexHeader, what); };
  if (size < kNdxBlockSize) return bad("index header missing");
  h = NdxHeader{};
  h.root = get32(b);
  h.nextFree = get32(b + 4);
  h.keyLength = static_cast<int>(get16(b + 12));
  h.keysPerBlock = static_cast<int>(get16(b + 14));
  uint32_t type = get16(b + 16);
  h.entrySize = static_cast<int>(get16(b + 18));
  h.unique = b[23] != 0;
  if (type > 1) return bad("unknown key type");
  h.numeric = type == 1;
  if (h.keyLength < 1 || h.keyLength > kMaxKeyLength || (h.numeric && h.keyLength != 8))
    return bad("key length out of range");
  if (h.entrySize < h.keyLength + 8 || h.entrySize > static_cast<int>(kNdxBlockSize) - 4)
    return bad("entry size out of range");
  // Fewer than two keys a block is no tree at all: a branch needs two children (the write-back
  // could never reduce a level to one block).
  if (h.keysPerBlock < 2 ||
      4 + static_cast<std::size_t>(h.keysPerBlock) * h.entrySize > kNdxBlockSize)
    return bad("keys per block out of range");
  const void* nul = std::memchr(b + 24, 0, kNdxBlockSize - 24);
  if (!nul) return bad("key expression has no end");
  h.expression.assign(reinterpret_cast<const char*>(b + 24),
                      static_cast<const unsigned char*>(nul) - (b + 24));
  return {};
}

Problem parseNdx(std::string_view bytes, NdxHeader& h, NdxEntries& out) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (Problem p = parseNdxHeader(data, bytes.size(), h)) return p;
  out = NdxEntries{};
  // A last block that is cut short is not counted: 1300 bytes make 2 blocks, so a pointer to block
  // 2 is out of range.
  const uint64_t blocks = bytes.size() / kNdxBlockSize;
  if (h.root < 1 || h.root >= blocks)
    return problem(detail::kBadIndexHeader, "root block out of range");
  const std::size_t es = static_cast<std::size_t>(h.entrySize);
  // Room for as many entries as the blocks can hold, so that gathering them never moves them.
  out.recnos.reserve(static_cast<std::size_t>(blocks) * static_cast<std::size_t>(h.keysPerBlock));
  out.keys.reserve(out.recnos.capacity() * static_cast<std::size_t>(h.keyLength));
  std::vector<bool> seen(blocks, false);
  // Depth-first, in key order: each frame is a branch block and the next child to visit.
  struct Frame {
    uint32_t block;
    uint32_t nextChild;
    uint32_t children;
  };
  std::vector<Frame> stack;
  int leafDepth = -1;
  uint32_t reached = 0;
  auto enter = [&](uint32_t block) -> Problem {
    if (block < 1 || block >= blocks)
      return nodeProblem(detail::kBadIndexNode, block, "child block out of range");
    // A block may be entered only once, so the walk ends even if pointers form a ring. A block
    // with two parents is refused here too.
    if (seen[block]) return nodeProblem(detail::kIndexLoop, block, "index tree loops");
    seen[block] = true;
    ++reached;
    const unsigned char* node = data + static_cast<std::size_t>(block) * kNdxBlockSize;
    uint32_t count = get16(node);
    // A branch is known by its first child pointer, which a leaf keeps at 0. This works for a
    // count of 0 as well, since a branch then still has its one last child.
    bool branch = get32(node + 4) != 0;
    if (!branch) {
      if (count > static_cast<uint32_t>(h.keysPerBlock))
        return nodeProblem(detail::kBadIndexNode, block, "too many keys");
      // The stack holds just the branch blocks above this leaf, so its size is the leaf's depth; a
      // root that is a leaf has depth 0.
      const int depth = static_cast<int>(stack.size());
      if (leafDepth >= 0 && depth != leafDepth && out.doubt.empty())
        out.doubt = "its leaves lie at different depths";
      leafDepth = depth;
      for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* e = node + 4 + i * es;
        uint32_t recno = get32(e + 4);
        if (get32(e) != 0 || recno == 0)
          return nodeProblem(detail::kBadIndexNode, block,
                             "leaf entry " + std::to_string(i + 1) + " damaged");
        out.recnos.push_back(recno);
        out.keys.append(reinterpret_cast<const char*>(e + 8),
                        static_cast<std::size_t>(h.keyLength));
      }
      return {};
    }
    // A branch needs 4 more bytes than a leaf for its last pointer, which the header check does
    // not cover: two entries of 254 bytes fill 4 + 508 = 512 bytes in a leaf but would need 516 in
    // a branch.
    if (count > static_cast<uint32_t>(h.keysPerBlock) || 4 + count * es + 4 > kNdxBlockSize)
      return nodeProblem(detail::kBadIndexNode, block, "too many keys");
    stack.push_back(Frame{block, 0, count + 1});
    return {};
  };
  if (Problem p = enter(h.root)) return p;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.nextChild == f.children) {
      stack.pop_back();
      continue;
    }
    const unsigned char* node = data + static_cast<std::size_t>(f.block) * kNdxBlockSize;
    uint32_t child = get32(node + 4 + f.nextChild * es);
    // Counted on before enter is called, because enter may push to the stack and move the frames,
    // after which f must not be used.
    ++f.nextChild;
    if (child == 0)
      return nodeProblem(detail::kBadIndexNode, f.block, "branch entry without its child");
    if (Problem p = enter(child)) return p;
  }
  // Every block below the next free one belongs to the tree in the files dBASE writes.
  const uint64_t used = std::min<uint64_t>(h.nextFree, blocks);
  if (out.doubt.empty() && used > 1 && reached < used - 1)
    out.doubt = "its tree leaves out " + std::to_string(used - 1 - reached) + " of its " +
                std::to_string(used - 1) + " blocks";
  return {};
}

Problem readNdxFile(host::File& file, NdxHeader& h, NdxEntries& entries) {
  uint64_t size = 0;
  if (int err = host::size(file, size)) return problem(detailForErrno(err, false), "cannot read");
  if (size > (uint64_t{1} << 31)) return problem(detail::kIndexTooLarge, "index file too large");
  const auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
  std::size_t got = 0;
  if (int err = host::readAt(file, 0, bytes.get(), static_cast<std::size_t>(size), got))
    return problem(detailForErrno(err, false), "cannot read");
  return parseNdx(std::string_view(bytes.get(), got), h, entries);
}

std::string buildNdx(const NdxHeader& h, const NdxEntries& entries) {
  const std::size_t kl = static_cast<std::size_t>(h.keyLength);
  return buildNdx(h, entries.recnos.size(), [&](std::size_t i, char* key) {
    std::memcpy(key, entries.keys.data() + i * kl, kl);
    return entries.recnos[i];
  });
}

std::string buildNdx(const NdxHeader& h, std::size_t n, const NdxEntryAt& entryAt) {
  const std::size_t es = static_cast<std::size_t>(h.entrySize);
  const std::size_t kpb = static_cast<std::size_t>(h.keysPerBlock);
  std::size_t blocks = 1;  // the header, the leaves and the branches above them
  // Counting the levels first lets the room be taken once: 1000 entries at 25 a block make 40
  // leaves, 2 branches and a root, 44 blocks with the header.
  for (std::size_t level = std::max<std::size_t>(1, (n + kpb - 1) / kpb);;
       level = (level + kpb - 1) / kpb) {
    blocks += level;
    if (level == 1) break;
  }
  std::string file;
  file.reserve(blocks * kNdxBlockSize);
  file.assign(kNdxBlockSize, '\0');
  auto newBlock = [&]() {
    file.append(kNdxBlockSize, '\0');
    return static_cast<uint32_t>(file.size() / kNdxBlockSize - 1);
  };
  // A child of the next level up: its block and where in the file the highest key below it
  // lies (in its leaf).
  struct Child {
    uint32_t block;
    std::size_t lastAt;
  };
  std::vector<Child> level;
  const std::size_t kl = static_cast<std::size_t>(h.keyLength);
  // Runs once even without entries, so that an empty index still has a root: a leaf with a count
  // of 0.
  for (std::size_t first = 0; first < n || level.empty(); first += kpb) {
    uint32_t block = newBlock();
    char* node = &file[block * kNdxBlockSize];
    std::size_t count = n > first ? std::min(kpb, n - first) : 0;
    put16(node, static_cast<uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      char* e = node + 4 + i * es;
      put32(e + 4, entryAt(first + i, e + 8));
    }
    level.push_back(Child{block, block * kNdxBlockSize + 4 + (count ? count - 1 : 0) * es + 8});
    if (n == 0) break;
  }
  // Branch levels: up to kpb - 1 keyed children and one more pointer each, so the last
  // pointer has a whole entry's room; no branch gets a single child.
  while (level.size() > 1) {
    std::vector<Child> up;
    const std::size_t perBranch = kpb;
    for (std::size_t first = 0; first < level.size();) {
      std::size_t take = std::min(perBranch, level.size() - first);
      std::size_t rest = level.size() - first - take;
      // With 25 a block and 26 children, a first branch of 25 would leave one over; it takes 24
      // and the next one 2.
      if (rest == 1) --take;  // leave two for the last branch
      uint32_t block = newBlock();
      char* node = &file[block * kNdxBlockSize];
      put16(node, static_cast<uint32_t>(take - 1));
      for (std::size_t i = 0; i < take; ++i) {
        char* e = node + 4 + i * es;
        put32(e, level[first + i].block);
        if (i + 1 < take) std::memcpy(e + 8, &file[level[first + i].lastAt], kl);
      }
      // The highest key below this branch is the one below its last child, which got no key here;
      // the level above copies it from the same leaf.
      up.push_back(Child{block, level[first + take - 1].lastAt});
      first += take;
    }
    level = std::move(up);
  }
  char* head = file.data();
  // One block is left at the top level, the last one written, and it is the root; root and
  // nextFree in h are not read.
  put32(head, level.front().block);
  put32(head + 4, static_cast<uint32_t>(file.size() / kNdxBlockSize));
  put16(head + 12, static_cast<uint32_t>(h.keyLength));
  put16(head + 14, static_cast<uint32_t>(h.keysPerBlock));
  put16(head + 16, h.numeric ? 1 : 0);
  put16(head + 18, static_cast<uint32_t>(h.entrySize));
  head[23] = h.unique ? 1 : 0;
  // The block was filled with zeros, which gives the closing NUL as long as the expression has at
  // most 487 characters; makeNdxHeader and parseNdxHeader both keep to that.
  std::memcpy(head + 24, h.expression.data(), h.expression.size());
  return file;
}

}  // namespace q7::engine
