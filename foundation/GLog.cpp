#include "foundation/GLog.h"

#include <mutex>

#include "foundation/GException.h"

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

GLogSink& Sink() {
    static GLogSink sink;
    return sink;
}

}  // namespace

GLogSink GSetLogSink(GLogSink sink) {
    std::lock_guard<std::mutex> lock(SinkMutex());
    std::swap(Sink(), sink);
    return sink;
}

void GLog(GLogLevel level, const char* where, const std::string& what) noexcept {
    try {
        GLogSink sink;
        {
            // A copy: the sink may replace itself, and it runs without the lock.
            std::lock_guard<std::mutex> lock(SinkMutex());
            sink = Sink();
        }
        if (sink) sink(level, std::string(where) + ": " + what);
    } catch (...) {
        // Nowhere left to report to.
    }
}

std::string GDescribe(const std::exception& e) {
    if (const auto* g = dynamic_cast<const GException*>(&e)) {
        return std::string(e.what()) + " (code " + std::to_string(g->GetCode()) + ")";
    }
    return e.what();
}
