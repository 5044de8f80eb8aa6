// Fontconfig, made ready on a worker thread while the program starts.
#pragma once

namespace fontconfig_warmup {

// Starts reading fontconfig's configuration and font caches on a worker.
void start();
// Waits for the worker, if it still runs. Called once the application object
// exists, before anything else asks for fonts or writes to the environment;
// after that no worker is left.
void finish();

}  // namespace fontconfig_warmup
