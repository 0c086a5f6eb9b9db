// The schema of the application's database.
#pragma once

#include "store/migrations.h"

namespace zuvo::store {

// A migration that has shipped is never edited: a change to the schema is a new one at the end.
Migrations migrations_all();

}  // namespace zuvo::store
