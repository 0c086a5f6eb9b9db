/*
 * Describes the context usage report from the inside out: items lie in categories, and categories
 * in the report. The report travels as an event payload, hence the snake_case keys.
 */
#include "protocol/context_usage.h"

namespace zuvo::protocol {

void ContextItem::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("tokens", &Self::tokens);
}

void ContextCategory::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("label", &Self::label);
  fields.required("tokens", &Self::tokens);
  fields.required("estimated", &Self::estimated);
  // Left out when unset, as is items, so a reader must not expect either in every category.
  fields.optional("count", &Self::count).omit_empty();
  fields.optional("items", &Self::items).omit_empty();
}

void ContextUsage::describe(Fields& fields) {
  fields.required("run_id", &Self::run_id);
  // Nothing here ties this to the sum of the categories' tokens.
  fields.required("used", &Self::used);
  fields.required("window", &Self::window);
  fields.required("window_estimated", &Self::window_estimated);
  fields.required("authoritative", &Self::authoritative);
  fields.required("autocompact_at", &Self::autocompact_at);
  fields.required("categories", &Self::categories);
}

}  // namespace zuvo::protocol
