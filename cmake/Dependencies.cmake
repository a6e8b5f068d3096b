# SOCI has no CMake package on Debian 12: find its headers and libraries by hand.
find_path(SOCI_INCLUDE_DIR soci/soci.h REQUIRED)
find_library(SOCI_CORE_LIBRARY soci_core REQUIRED)
find_library(SOCI_SQLITE3_LIBRARY soci_sqlite3 REQUIRED)
# SQLite itself too: a list read at start goes to it directly.
find_package(SQLite3 REQUIRED)
add_library(soci::sqlite3 INTERFACE IMPORTED)
set_target_properties(soci::sqlite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SOCI_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${SOCI_SQLITE3_LIBRARY};${SOCI_CORE_LIBRARY};SQLite::SQLite3")
# The PostgreSQL backend, for a team's database on a server; its header needs libpq's.
find_library(SOCI_POSTGRESQL_LIBRARY soci_postgresql REQUIRED)
find_path(LIBPQ_INCLUDE_DIR libpq-fe.h PATH_SUFFIXES postgresql REQUIRED)
find_library(LIBPQ_LIBRARY pq REQUIRED)
add_library(soci::postgresql INTERFACE IMPORTED)
set_target_properties(soci::postgresql PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SOCI_INCLUDE_DIR};${LIBPQ_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${SOCI_POSTGRESQL_LIBRARY};${LIBPQ_LIBRARY};${SOCI_CORE_LIBRARY}")

find_package(fmt REQUIRED)
# ICU's Chinese collation: lists sort as a Chinese desktop sorts them.
find_package(ICU REQUIRED COMPONENTS uc i18n)
# RapidJSON reads and writes template files: its SAX reader hands each value
# over as it is parsed, so that the reader knows the line of every value.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/reader.h REQUIRED)
find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp REQUIRED)
if(VT_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VT_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
