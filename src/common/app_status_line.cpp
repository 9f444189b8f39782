/*
 * Hints go through GetString, so they are empty until OpenResources has loaded the string list.
 */
#include "common/app_status_line.h"

#include "common/resources.h"
#include "platform/core/stream_types.h"

const TStreamRec TAppStatusLine::RAppStatusLine =
    MakeStreamRec<TAppStatusLine>(StreamType::AppStatusLine, "TAppStatusLine");

std::string TAppStatusLine::Hint(uint16_t AHelpCtx) { return GetString(AHelpCtx); }
