// The record walker: hands a run the records of its range one after another, in record
// number order, in primary index order or in search-list order, forward or reversed,
// skipping the records that the mode excludes. For each record it fills the field values
// that the run and the evaluator read.
//
// Runs go through the record run (record_run.h), which loops: stop when endReached is
// already set, else call nextRecord, stop on 1, hand the record to the run's body, repeat.
#pragma once

#include "expr/equation.h"
#include "frame/module.h"
#include "select/range_selection.h"

namespace q7 {

// Positions the walk before the first record of the range and clears endReached. A search
// list that cannot be read abandons the run for the main menu.
void beginWalk(Module& m, RangeSelection& range, RecordWalker& walker);

// Positions the walk before record 1 for a run over the whole table in record number order,
// deleted records included, whatever primary index or search list is selected.
void beginTableWalk(const Module& m, RangeSelection& range, RecordWalker& walker);

// 0 when a record is ready: walker.currentRecord, walker.deleted and walker.image, and values
// set over the image; 1 when the run must stop (range exhausted, Esc, or a failed index
// step). A record read goes through the record manager error screen.
int nextRecord(Module& m, RangeSelection& range, RecordWalker& walker, RecordValues& values);

// Closes what the walk holds open (the search list), however the run ends.
void leaveWalk(RecordWalker& walker);

}  // namespace q7
