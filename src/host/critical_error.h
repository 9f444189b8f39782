#pragma once
// Disk errors the way DOS reported them: when a medium cannot be read, the host asks
// the installed handler whether to retry. The framework installs one that asks the
// user; with none installed, the operation fails at once (as a failed search).
#include <functional>

enum class TCriticalAction { Retry, Fail };

// Drive is the letter 'A'..'Z' of the medium that failed.
using TCriticalErrorHandler = std::function<TCriticalAction(char Drive)>;

// Installs Handler (an empty function removes it); returns the one it replaces.
TCriticalErrorHandler SetCriticalErrorHandler(TCriticalErrorHandler Handler);

// Called by the host after a failed read of a medium; Retry means "read again".
TCriticalAction ReportCriticalError(char Drive);
