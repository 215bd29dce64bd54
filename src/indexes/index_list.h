// The index list of the hand-over block: indexes 1..indexCount without gaps, index k open in
// the record manager's slot k - 1 with its key buffer (handle k, 0 when it has none), its
// case sensitivity and a key builder of its compiled key equation.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/module.h"

namespace q7 {

// The key expression text of listed index 1..5 as its file holds it (index description).
std::string indexExpression(Module& m, int index);
// The host path of index k's file (dataDrive + dataPath + name + ".NDX"); a path the drive
// map refuses goes to the module's error trap.
std::string indexFilePath(const Module& m, int index);
// Whether name (any case) is one of the list's names.
bool isListed(const HandoverBlock& b, std::string_view name);

// Opens index k, whose slot fields are set, into its slot: open index with the full path,
// its key buffer taken and attached, case sensitivity from the flags, its key builder.
void openListedIndex(Module& m, int index);
// Puts index k, whose slot fields are set, into its slot as a new, empty index of the
// expression for its file, with its key buffer, case sensitivity and key builder. Nothing is
// written: fillIndex writes the file once, in place of the one there. A "unique only" index
// is made unique (its header says so, and its file lists the first record of each key). The
// status of the record manager (an expression or key length it refuses).
int startListedIndex(Module& m, int index, const std::string& expression);
// Closes index k: close index, its key buffer given back, record number order.
void closeListedIndex(Module& m, int index);
// The slot fields of index k emptied.
void clearIndexSlot(HandoverBlock& b, int index);

// Takes closed index k out of the list: when it was not the last, the last index is closed
// and moved into its slot. The count drops, the list is saved, and the moved index is
// opened in its new slot.
void closeGap(Module& m, int index);

// While it lives: leaving the module (Exit on an error screen) runs cleanup first.
struct CleanupOnLeave {
  CleanupOnLeave(Module& m, std::function<void()> cleanup);
  ~CleanupOnLeave();
  CleanupOnLeave(const CleanupOnLeave&) = delete;
  CleanupOnLeave& operator=(const CleanupOnLeave&) = delete;
  Module& m;
};

// While index k is being added to the list: leaving the module before it is in the list
// (Exit on an error screen) runs `also` and empties its slot, so that no name of it is left
// for the reference file.
struct PendingIndex {
  PendingIndex(Module& m, int index, std::function<void()> also = {});
  CleanupOnLeave onLeave;
};

// A listed index the session left out (SessionState::leftOutIndexNames): its file is missing
// or damaged, or could not be rebuilt.
struct LeftOutIndex {
  std::string name;
  std::string reason;
  int flags = 0;
};
std::vector<LeftOutIndex> leftOutIndexes(const HandoverBlock& b);
// What the index manager's lists show for it in place of a key expression.
std::string damagedLabel(const LeftOutIndex& index);
bool isLeftOut(const HandoverBlock& b, std::string_view name);
// Takes the name (any case) off the left-out indexes, which stay without gaps.
void forgetLeftOut(HandoverBlock& b, std::string_view name);
// The indexes of the list and those left out: together at most five, as the reference file
// names them all.
int indexesNamed(const HandoverBlock& b);
// The path of a left-out index's file, as indexFilePath.
std::string leftOutFilePath(const Module& m, const std::string& name);

// The primary index: 0 record number order, else 1..indexCount, with its label.
void setPrimaryIndex(Module& m, int index, std::string_view expression);

}  // namespace q7
