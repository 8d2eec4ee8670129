// The rules for storing a period of a place: the periods of one place never overlap. A new or
// changed period that overlaps another is refused; one that lies wholly inside another splits that
// one in two once the user agrees (the second part gets a new key and copies of the actions).
// Both run on the caller's thread (the period dialogs) and show their own boxes; the caller tells
// the schedule engine afterwards (ChangeInDB). Table errors pass to the caller.
#pragma once

#include <vector>

#include "velomar/places/Records.h"

class CDB;

namespace velomar::places {

// Inserts `period` (its place key set) when the rules allow: 1 stored (the record then holds its
// key), 0 refused. A whole-day period (start equal to end) is only accepted as a place's first.
int AddPeriod(CDB& db, CStrPeriod& period);
// Updates the stored `period` (its key set) when the rules allow: 1 updated, 0 refused. The period
// itself is not compared with its own stored row; a whole-day period is refused when the place has
// any other period.
int ModifyPeriod(CDB& db, CStrPeriod& period);
// Inserts a period read from the exchange file under the same rules, with nobody to ask: nothing
// is shown, and a period that lies wholly inside another splits it as a Yes would. 1 stored, 0
// refused (overlapping another in part, the same times, or a whole day beside others).
// `place_periods` holds the periods of the place stored so far (the table is not read, so that an
// import of many places stays linear) and gets the new period and the parts of a split.
int InsertImportedPeriod(CDB& db, CStrPeriod& period, std::vector<CStrPeriod>& place_periods);

}  // namespace velomar::places
