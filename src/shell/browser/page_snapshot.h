// A picture of what a web view shows. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include "host/browser/tab_views.h"

namespace zuvo::shell {

void take_snapshot(WebKitWebView* view, host::SnapshotFormat format, OneShot<Result<host::Snapshot>> answer);

}  // namespace zuvo::shell
