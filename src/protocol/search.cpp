/*
 * Maps a project search and its results to JSON. The options go in one record; the results nest,
 * with a list of files at the top, each holding its path and its matches.
 */
#include "protocol/search.h"

namespace zuvo::protocol {

void SearchOptions::describe(Fields& fields) {
  fields.whole_arrays();
  // The only required key: a query alone means plain text, any case, parts of words too, in every
  // file.
  fields.required("query", &Self::query);
  fields.optional("caseSensitive", &Self::case_sensitive);
  fields.optional("wholeWord", &Self::whole_word);
  fields.optional("regex", &Self::regex);
  fields.optional("include", &Self::include);
  fields.optional("exclude", &Self::exclude);
}

void SearchMatch::describe(Fields& fields) {
  fields.required("line", &Self::line);
  fields.required("column", &Self::column);
  fields.required("length", &Self::length);
  fields.required("preview", &Self::preview);
  fields.required("previewStart", &Self::preview_start);
  fields.required("previewLength", &Self::preview_length);
}

void SearchFileMatches::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("matches", &Self::matches);
}

void WorkspaceSearchResult::describe(Fields& fields) {
  fields.required("files", &Self::files);
  fields.required("totalMatches", &Self::total_matches);
  fields.required("limitHit", &Self::limit_hit);
}

}  // namespace zuvo::protocol
