#pragma once

// SOCI for the suite's code. Debian's build of SOCI announces Boost support in
// its configuration header, but only its optional Boost type conversions need
// Boost, and we use none of them: switch the announcement off before the rest
// of SOCI is read, so that no Boost headers are required.
#include <soci/soci-config.h>
#undef SOCI_HAVE_BOOST
#undef SOCI_HAVE_BOOST_DATE_TIME

#include <soci/soci.h>                  // IWYU pragma: export
#include <soci/sqlite3/soci-sqlite3.h>  // IWYU pragma: export
