#pragma once

#include <cstdint>

// Numbers the suite's data services raise for their own failures. All lie at
// or above 10000, so that the component's guarded commands show them with
// their description and source instead of handing them to the error handler.
namespace suite::err {

// The props string has no "Database", or its text cannot be read.
inline constexpr int32_t kBadPropsString = 20001;
// The database cannot be opened or created at that path.
inline constexpr int32_t kCannotOpenDatabase = 20002;
// The file exists but is not a template database (another program's file).
inline constexpr int32_t kNotOurDatabase = 20003;
// The database was written by a newer version of the services.
inline constexpr int32_t kDatabaseTooNew = 20004;
// A statement failed in the database itself.
inline constexpr int32_t kDatabaseError = 20005;
// An argument of a service call is missing or of the wrong type.
inline constexpr int32_t kBadArgument = 20006;
// A record handed to a service lacks a value or holds one of the wrong type.
inline constexpr int32_t kBadRecord = 20007;
// A template, user or other row named by its id does not exist.
inline constexpr int32_t kNotFound = 20008;
// The application connection refuses a query that is not a single SELECT.
inline constexpr int32_t kQueryRejected = 20009;
// The process has no login context ("PropsString") in the shared-properties store.
inline constexpr int32_t kNoLoginContext = 20010;
// The database file is damaged: SQLite cannot read it, or its mark of ours
// (schema table, version) is unreadable.
inline constexpr int32_t kDatabaseDamaged = 20011;
// The database cannot be written: the file or its folder is read-only.
inline constexpr int32_t kDatabaseReadOnly = 20012;
// The disk (or the database's size limit) is full.
inline constexpr int32_t kDatabaseFull = 20013;
// Another program holds the database longer than the services wait for it.
inline constexpr int32_t kDatabaseBusy = 20014;
// A stored value lies outside what it may hold (an id beyond 32 bits, a year
// 2147483647): reported instead of shown as another value.
inline constexpr int32_t kDamagedData = 20015;
// Another user changed the same rows at the same moment (a serialization
// failure, a deadlock, another default made meanwhile): nothing was stored;
// the user may retry.
inline constexpr int32_t kWriteConflict = 20016;
// What the caller read was changed (or deleted) by someone else since: a
// template since it was loaded or listed, a cost charge's correspondence or a
// profile value since it was read. The write is refused and nothing is stored.
inline constexpr int32_t kTemplateChanged = 20017;
// A row would take a key another row holds already (an account number in use).
inline constexpr int32_t kDuplicate = 20018;
// The database at the place the program opened is not the one it opened (a
// file replaced by another database of ours): nothing is written into it.
inline constexpr int32_t kDatabaseReplaced = 20019;
// The database server took the connection (or a statement) and did not
// answer within the time the program waits: nothing was written.
inline constexpr int32_t kServerNotAnswering = 20021;
// The server login names no user of the company (the owner has not mapped
// it): the program opens no window for it.
inline constexpr int32_t kLoginWithoutUser = 20022;
// The server login is another user's than the one asked for: a login works
// as the one user it is mapped to.
inline constexpr int32_t kOtherUsersLogin = 20023;
// A template file that cannot be read: not JSON, cut short, a value of the
// wrong type or size, a later version of the format. The description names
// the place.
inline constexpr int32_t kBadTemplateFile = 20030;
// A file cannot be written where the user asked.
inline constexpr int32_t kCannotWriteFile = 20031;
// An import that cannot go through as asked (a reference the database cannot
// resolve, a template of the same number without a choice, a file changed
// since its preview): nothing is written.
inline constexpr int32_t kImportRefused = 20032;
// Anything unexpected inside a service (a bug, not the caller's fault).
inline constexpr int32_t kInternal = 20099;

}  // namespace suite::err
