/*
 * Binds the questions and their answers to JSON names, in the order in which the keys are written.
 */
#include "protocol/questions.h"

namespace zuvo::protocol {

void AskUserOption::describe(Fields& fields) {
  fields.required("label", &Self::label);
  // An absent description leaves its key out instead of writing null.
  fields.optional("description", &Self::description).omit_empty();
  fields.required("recommended", &Self::recommended);
}

void AskUserQuestion::describe(Fields& fields) {
  fields.required("header", &Self::header);
  fields.required("question", &Self::question);
  fields.required("options", &Self::options);
  fields.required("multiSelect", &Self::multi_select);
}

void AnswerPayload::describe(Fields& fields) {
  fields.required("header", &Self::header);
  // Absent means nothing selected, but null is refused; other takes null.
  fields.optional("selected", &Self::selected);
  fields.optional("other", &Self::other);
}

}  // namespace zuvo::protocol
