/*
 * Names the JSON keys of the records for the open project, its tree and its files. Each describe
 * function stands alone, and none of these records nests another.
 */
#include "protocol/workspace.h"

namespace zuvo::protocol {

void WorkspaceInfo::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("name", &Self::name);
  // Spelled with an underscore, unlike isDir below. The reader must use this very spelling.
  fields.required("is_trusted", &Self::is_trusted);
}

void TreeEntry::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("name", &Self::name);
  fields.required("isDir", &Self::is_dir);
  fields.required("depth", &Self::depth);
}

void WorkspaceFileResult::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("content", &Self::content);
  fields.required("truncated", &Self::truncated);
}

void WorkspaceImage::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("mime", &Self::mime);
  fields.required("base64Data", &Self::base64_data);
  // Sent as its own number because the length of the Base64 text is another: 3 bytes take 4
  // characters.
  fields.required("bytes", &Self::bytes);
}

void SavedFile::describe(Fields& fields) {
  fields.required("path", &Self::path);
  fields.required("bytes", &Self::bytes);
}

void PickedFile::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.optional("dataBase64", &Self::data_base64);
}

}  // namespace zuvo::protocol
