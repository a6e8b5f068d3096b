#pragma once

// Typed reads and writes of the template database, one header per kind of
// data; this one gathers them for the services that use several kinds.
#include "suite/db/bills.h"           // IWYU pragma: export
#include "suite/db/chart.h"           // IWYU pragma: export
#include "suite/db/correspondence.h"  // IWYU pragma: export
#include "suite/db/history.h"         // IWYU pragma: export
#include "suite/db/stored_values.h"   // IWYU pragma: export
#include "suite/db/templates.h"       // IWYU pragma: export
#include "suite/db/users_rights.h"    // IWYU pragma: export
