#pragma once

#include <string>
#include <utility>

#include "suite/db/database.h"
#include "suite/transfer/account_set.h"

namespace soci {
class session;
}

namespace suite::services {

// The props string of the reference account set as the profile of the
// current database names it: the text after the first "*+*" of "RefAccount".
// As in the component, a value without "*+*" names no account set: the
// current props string stands for it, as when nothing is configured.
std::string ReferencePropsString(soci::session& sql, const std::string& props);

// Runs `work` on the reference account set's database: the session of the
// current database when it is the same one, else the other database, whose
// failures name it.
template <typename Work>
decltype(auto) WithReferenceChart(soci::session& sql, const std::string& props, Work&& work) {
  const std::string refProps = ReferencePropsString(sql, props);
  if (db::DatabaseKey(db::DatabaseOfProps(refProps)) ==
      db::DatabaseKey(db::DatabaseOfProps(props))) {
    return std::forward<Work>(work)(sql);
  }
  return db::WithPropsDatabase(refProps, std::forward<Work>(work));
}

// What the templates of the database `props` names refer to, the chart and
// voucher groups read from its reference account set. `sql`: that database.
transfer::AccountSet ReadAccountSet(soci::session& sql, const std::string& props);

}  // namespace suite::services
