/*
 * Pairs the browser panel's records with their JSON keys; a panel state nests whole tabs, and the
 * result of an operation can carry one.
 */
#include "protocol/browser.h"

namespace zuvo::protocol {

void Bounds::describe(Fields& fields) {
  fields.required("x", &Self::x);
  fields.required("y", &Self::y);
  fields.required("width", &Self::width);
  fields.required("height", &Self::height);
}

void BrowserTab::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("url", &Self::url);
  fields.required("title", &Self::title);
  fields.required("loading", &Self::loading);
}

void BrowserPanelState::describe(Fields& fields) {
  fields.required("tabs", &Self::tabs);
  // Refers to a tab by its id. Nothing here checks that the id occurs in tabs.
  fields.optional("active", &Self::active);
}

// The two keys are independent, so a reader must be ready for neither or both.
void BrowserOpResult::describe(Fields& fields) {
  fields.optional("tab", &Self::tab);
  fields.optional("error", &Self::error);
}

}  // namespace zuvo::protocol
