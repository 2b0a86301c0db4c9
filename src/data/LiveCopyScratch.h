#pragma once

#include <QString>

// The live copy and the event export copy the database into a scratch folder of the system's temporary
// folder (EventPackage::scratchFolderTemplate). A program killed during a copy leaves it there; the next
// start removes it.
namespace LiveCopyScratch {
// Removes the scratch folders in tempFolder that no running process owns (named after a process that is
// gone, or unnamed ones from older builds untouched for an hour) and that hold nothing but a database copy.
// Returns how many were removed.
int removeStale(const QString& tempFolder);
}
