// Tells the commands that end by themselves from servers, watchers and background jobs, which belong to the
// process tools. It judges by the text alone, and any text gets an answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvo::tools {

bool command_keeps_running(std::string_view line);

// What the model is told when it gives such a command to run_command.
inline constexpr std::string_view keeps_running_refusal =
    "This command keeps running (or is sent to the background), so run_command cannot serve it and did not "
    "run it. Start it with process_start using the same command (without `&`, `nohup` or `setsid`), check on "
    "it with process_output, and end it with process_stop.";

// The first few local web addresses that a server's output names, one for each origin.
std::vector<std::string> local_urls(std::string_view output);

}  // namespace zuvo::tools
