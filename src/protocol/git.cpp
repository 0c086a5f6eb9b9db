/*
 * Ties the members of the git and GitHub records to their JSON names, one describe for each
 * record. The quoted names are what the other side reads and writes, so they must stay as they are
 * even when a C++ member is renamed. Records nest through their members: a status holds file
 * statuses, a branch list holds branches, and local changes hold additions and skipped files.
 */
#include "protocol/git.h"

namespace zuvo::protocol {

void CommitAuthor::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("email", &Self::email);
}

void GitIdentity::describe(Fields& fields) {
  // Name and email are optional one by one, unlike in CommitAuthor, so an identity with just one
  // of them can be expressed.
  fields.optional("name", &Self::name);
  fields.optional("email", &Self::email);
}

void GitFileStatus::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("index", &Self::index);
  fields.required("worktree", &Self::worktree);
}

void GitStatusResult::describe(Fields& fields) {
  // A status without a branch or an upstream is still valid, but the counts and the entries must
  // be there.
  fields.optional("branch", &Self::branch);
  fields.optional("upstream", &Self::upstream);
  fields.required("ahead", &Self::ahead);
  fields.required("behind", &Self::behind);
  fields.required("entries", &Self::entries);
}

void GitFileDiff::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("diff", &Self::diff);
  fields.required("plus", &Self::plus);
  fields.required("minus", &Self::minus);
}

void GitRepo::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("name", &Self::name);
}

void GitBranch::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.required("remote", &Self::remote);
}

void GitBranchesResult::describe(Fields& fields) {
  fields.optional("current", &Self::current);
  fields.required("branches", &Self::branches);
}

void GithubAddition::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("contents", &Self::contents);
}

void GithubSkippedFile::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("reason", &Self::reason);
}

void GithubLocalChanges::describe(Fields& fields) {
  fields.required("additions", &Self::additions);
  fields.required("deletions", &Self::deletions);
  fields.required("skipped", &Self::skipped);
  // The one name here whose JSON spelling differs from its C++ member.
  fields.required("comparedTo", &Self::compared_to);
}

}  // namespace zuvo::protocol
