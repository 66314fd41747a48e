#pragma once
#include "app/CommandLine.h"

namespace sb::app {
// --check-content: validates the content folder, logs every error (file, JSON
// pointer, problem) and returns the exit code: 0 when the content is good, 1 otherwise.
int RunCheckContent(const Options& options);
} // namespace sb::app
