// The application without a window, for flow tests and benchmarks: one JSON object a line in and out.
//
//   out  {"ready":{"serviceUrl":"..."}}                                 once, first
//   in   {"id":1,"command":"workspace_open","args":{"path":"/project"}}
//   out  {"id":1,"ok":<result>}   or   {"id":1,"error":<error>}
//   out  {"event":"agent://app","payload":<payload>}
//   out  {"channel":7,"message":<frame>}                                for an argument {"channel":7}
#pragma once

namespace zuvo::app {

// Serves standard input until it ends, then shuts down. Returns the exit status.
int run_driver();

}  // namespace zuvo::app
