// The tables of the backend, in SQL that both SQLite and PostgreSQL accept.
#pragma once

#include "server/store/Store.h"

namespace dtserver {

// Creates what is missing; safe to run on every start and from several instances at once.
Status createSchema(Tx& tx);

}  // namespace dtserver
