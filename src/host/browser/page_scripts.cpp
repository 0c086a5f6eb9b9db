#include "host/browser/page_scripts.h"

#include "base/text.h"
#include "host/resources.h"

namespace zuvo::host::page_scripts {
namespace {

// Each script file holds one function.
std::string call(std::string_view function, const json::Value& argument = nullptr) {
  return fmt::format("({})({})", function, json::write(argument));
}

}  // namespace

std::string diagnostics() {
  return call(resources::browser_diagnostics_js);
}

std::string diagnose(json::View arguments) {
  return call(resources::browser_diagnose_js,
              json::object({{"clear", arguments["clear"].boolean().value_or(true)},
                            {"include_network", arguments["include_network"].is_true()}}));
}

std::string move_pointer(json::View arguments) {
  return call(resources::browser_pointer_js, arguments.copy());
}

std::string act(json::View arguments) {
  return call(resources::browser_act_js, arguments.copy());
}

std::string read() {
  return call(resources::browser_read_js);
}

Result<std::string> select(std::string_view mode) {
  if (mode == "poll") return call(resources::browser_take_selection_js);
  if (!text::is_one_of(mode, {"area", "element", "off"})) return fail("Unknown selection mode.");
  return call(resources::browser_select_js, json::to_value(mode));
}

}  // namespace zuvo::host::page_scripts
