// Fontconfig loads its configuration (a few dozen XML files) and its font
// caches once per process, for whoever asks first: the web engine, as it
// starts on the main thread, or else the first text of a window. Both wait
// for it there. Asked first from a worker thread at the very start, it is
// ready by the time either needs it. Fontconfig is safe to call from several
// threads; the worker touches nothing of Qt's.
#include "platform/qt/startup/fontconfig_warmup.h"

#include <fontconfig/fontconfig.h>
#include <future>

namespace fontconfig_warmup {

namespace {

std::future<void>& worker()
{
    static std::future<void> running;
    return running;
}

}  // namespace

void start()
{
    if (!worker().valid())
        worker() = std::async(std::launch::async, [] { FcInit(); });
}

void finish()
{
    if (worker().valid())
        worker().get();
}

}  // namespace fontconfig_warmup
