/*
 * Describes two families of records in JSON: the rules, skills and commands handed to a run, and
 * the entries that list them in the settings. The first family carries content, such as a rule's
 * text, and leaves several members optional. The second carries paths, sizes and a status instead,
 * and there each member is required. ResolvedInstructions gathers the first family, except for an
 * invoked command, into one object.
 */
#include "protocol/instructions.h"

namespace zuvo::protocol {

void RuleText::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("id", &Self::id);
  // The records for a run take their scope through NameOnly, whereas the list entries below use
  // the plain enumeration; the two forms are not interchangeable by habit.
  fields.required<json::NameOnly<RuleScope>>("scope", &Self::scope);
  fields.required("label", &Self::label);
  fields.required("text", &Self::text);
  // Both marks are optional and start as false in the struct, so a rule without them counts as
  // whole and not native.
  fields.optional("truncated", &Self::truncated);
  fields.optional("codexNative", &Self::codex_native);
}

void ScopedRuleText::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required<json::NameOnly<RuleScope>>("scope", &Self::scope);
  fields.required("label", &Self::label);
  fields.required("globs", &Self::globs);
  fields.required("text", &Self::text);
}

void SkillMeta::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("name", &Self::name);
  fields.required("description", &Self::description);
  fields.required<json::NameOnly<SkillScope>>("scope", &Self::scope);
  fields.required("dir", &Self::dir);
  fields.optional("allowedTools", &Self::allowed_tools);
}

void ResolvedInstructions::describe(Fields& fields) {
  fields.object_only();
  // None of the four lists is required, so a run without instructions can be given as {}.
  fields.optional("rules", &Self::rules);
  fields.optional("notices", &Self::notices);
  fields.optional("skills", &Self::skills);
  fields.optional("scopedRules", &Self::scoped_rules);
}

void InvokedCommand::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("name", &Self::name);
  // A command may be invoked with nothing after its name.
  fields.optional("args", &Self::args);
}

void RuleListEntry::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("scope", &Self::scope);
  fields.required("label", &Self::label);
  fields.required("path", &Self::path);
  fields.required("bytes", &Self::bytes);
  fields.required("approxTokens", &Self::approx_tokens);
  fields.required("truncated", &Self::truncated);
  fields.required("status", &Self::status);
  // Required for each entry, so a rule without patterns has an empty list here.
  fields.required("globs", &Self::globs);
}

void SkillListEntry::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("name", &Self::name);
  fields.required("description", &Self::description);
  fields.required("scope", &Self::scope);
  fields.required("status", &Self::status);
  fields.required("path", &Self::path);
  fields.required("approxTokens", &Self::approx_tokens);
  // A skill is measured by its number of files, where rules and commands give their bytes.
  fields.required("fileCount", &Self::file_count);
  fields.required("allowedTools", &Self::allowed_tools);
  fields.required("source", &Self::source);
}

void CommandListEntry::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("name", &Self::name);
  fields.required("description", &Self::description);
  // Required even for a command that has no hint, whose value is then an empty string.
  fields.required("argumentHint", &Self::argument_hint);
  fields.required("scope", &Self::scope);
  fields.required("status", &Self::status);
  fields.required("path", &Self::path);
  fields.required("bytes", &Self::bytes);
  fields.required("approxTokens", &Self::approx_tokens);
  fields.required("allowedTools", &Self::allowed_tools);
  fields.required("source", &Self::source);
}

}  // namespace zuvo::protocol
