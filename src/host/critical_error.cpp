#include "host/critical_error.h"

#include <utility>

namespace {
// The one handler of the process, like DOS's critical-error vector.
TCriticalErrorHandler& InstalledHandler() {
    static TCriticalErrorHandler handler;
    return handler;
}
}  // namespace

TCriticalErrorHandler SetCriticalErrorHandler(TCriticalErrorHandler Handler) {
    return std::exchange(InstalledHandler(), std::move(Handler));
}

TCriticalAction ReportCriticalError(char Drive) {
    const auto& handler = InstalledHandler();
    return handler ? handler(Drive) : TCriticalAction::Fail;
}
