// Fontconfig, made ready on a worker thread while the program starts.
#pragma once

namespace fontconfig_warmup {

// Starts reading fontconfig's configuration and font caches on a worker.
void start();
// Waits for the worker, if it still runs. Called before the application
// object goes, since fontconfig's configuration goes with it.
void finish();

}  // namespace fontconfig_warmup
