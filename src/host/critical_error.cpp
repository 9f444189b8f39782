#include "host/critical_error.h"

#include <utility>

namespace {
// The one handler of the process, like DOS's critical-error vector.
TCriticalErrorHandler& InstalledHandler() {
    static TCriticalErrorHandler handler;
    return handler;
}
// A handler that retries forever would hang a scan; the prompt's own retry is the
// user's choice each time, so this only guards against handlers that never fail.
constexpr int kMaxRetries = 100;
thread_local int retriesInRow = 0;
}  // namespace

TCriticalErrorHandler SetCriticalErrorHandler(TCriticalErrorHandler Handler) {
    return std::exchange(InstalledHandler(), std::move(Handler));
}

TCriticalAction ReportCriticalError(char Drive) {
    auto& handler = InstalledHandler();
    if (!handler || retriesInRow >= kMaxRetries) {
        retriesInRow = 0;
        return TCriticalAction::Fail;
    }
    TCriticalAction action = handler(Drive);
    retriesInRow = action == TCriticalAction::Retry ? retriesInRow + 1 : 0;
    return action;
}
