#include "host/critical_error.h"

#include <utility>

namespace {
// The one handler of the process, like DOS's critical-error vector.
TCriticalErrorHandler& InstalledHandler() {
    static TCriticalErrorHandler Handler;
    return Handler;
}
}  // namespace

TCriticalErrorHandler SetCriticalErrorHandler(TCriticalErrorHandler Handler) {
    return std::exchange(InstalledHandler(), std::move(Handler));
}

TCriticalAction ReportCriticalError(char Drive) {
    const auto& Handler = InstalledHandler();
    return Handler ? Handler(Drive) : TCriticalAction::Fail;
}
