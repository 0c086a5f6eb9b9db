/*
 * Turns the kind of a failure into the sentence that the user reads, with the detail appended or
 * standing alone for the kinds that carry one.
 */
#include "project/plugins/marketplace_error.h"

namespace zuvo::plugins {

std::string MarketplaceError::message() const {
  switch (kind) {
    case Kind::NoHome:
      return "The home folder could not be found.";
    case Kind::NoProject:
      return "Open a project first.";
    case Kind::ProjectNotTrusted:
      return "Trust this project before adding things to it.";
    case Kind::NothingToAdd:
      return "This plugin has nothing Zuvo can add yet.";
    case Kind::PluginNotAdded:
      return "That plugin is not added.";
    case Kind::AddFailed:
      return "The plugin was not added: " + detail;
    case Kind::Other:
      return detail;
    case Kind::MarketplaceAlreadyAdded:
      return "That marketplace is already added.";
    case Kind::Files:
      return "Could not use the files: " + detail;
  }
  // Every kind returns above, and arriving here is undefined behaviour, so a new kind needs a case
  // of its own.
  std::unreachable();
}

}  // namespace zuvo::plugins
