#pragma once
#include "app/CommandLine.h"

namespace sb::app {

// --render-audio DIR: renders every clip and music track of the content's
// audio folder to WAV files in DIR (music as its base loop and with its
// intense layer) and prints each file's length, peak and clipped samples.
int RunRenderAudio(const Options& options);

} // namespace sb::app
