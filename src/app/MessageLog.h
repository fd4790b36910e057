#pragma once

// The front ends' view of the operation journal: the record of a file
// operation (TFileOperation, its steps and states) and the message sink the
// desktop program's message viewer implements, through which an operation
// reports its warnings and errors as they happen.
#include "model/OperationJournal.h"
