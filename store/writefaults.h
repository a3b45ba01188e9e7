#pragma once
// Faults made to order in the store's writes, for tests.

namespace velmora {

// The steps of a write, for tests that make one of them fail (a full disk, an
// I/O error) without a file system that does.
enum class WriteStep { Record, RecordSync, Slot, SlotSync, Close };
// Every later `step`, after the next `passing` ones, fails with `errnoValue`; 0 ends it.
void failWriteStep(WriteStep step, int errnoValue, int passing = 0);
// The process ends at once (as under kill -9) at that step, after the next
// `passing` ones; a record write is cut in the middle first.
void killAtWriteStep(WriteStep step, int passing = 0);

// For the store's writers, at each step: throws the failure made for it as
// FileError; false when the process is to end here (the caller cuts its write
// first); true otherwise.
bool checkFault(WriteStep step, bool mayCut = false);

} // namespace velmora
