#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/db/stored_values.h"

namespace soci {
class session;
}

// The correspondence of cost charges to accounts of the reference account set.
namespace suite::db {

// ---- cost charges -------------------------------------------------------------

struct ChargeRow {
  std::string chargeCode;
  std::string chargeName;
  std::string accountNumber;  // "" when the charge has no account
  std::string description;
  // Raised by every change of the charge's correspondence; 0 while it never
  // had one. A caller gives it back with its change.
  int32_t version = 0;
};
std::vector<ChargeRow> ChargeCorrespondence(soci::session& sql);

struct CorrespondRow {
  std::string costChargeCode;
  std::string accountNumber;  // "" takes the charge's account away
  std::string description;
};

// One cost charge's new correspondence, with the version the caller read.
struct CorrespondChange {
  CorrespondRow row;
  int32_t readVersion = 0;
};

// Stores the changes of some cost charges in one transaction. A charge whose
// correspondence changed since the caller read it (its version is another)
// is not overwritten: nothing is written and kTemplateChanged names the
// charge, who changed it and when (a charge that holds what the caller
// wants already is left as it is). Charges not named are left as they are,
// so that users who change different charges at once all keep their changes.
// Raises kNotFound for a cost charge that does not exist and kBadRecord for
// one given twice. Returns the version each change left, in order.
std::vector<int32_t> SaveCorrespondenceChanges(soci::session& sql,
                                               const std::vector<CorrespondChange>& changes,
                                               const Change& change = {});

// Makes `rows` the whole correspondence in one transaction (what a caller
// without versions sends): a charge not named loses its account. Only charges
// whose correspondence differs are written, each with a new version. Raises
// as SaveCorrespondenceChanges does, never for a change since read.
void ReplaceChargeCorrespondence(soci::session& sql, const std::vector<CorrespondRow>& rows,
                                 const Change& change = {});

// The cost charges of these codes with the account number each corresponds
// to ("" for none); codes that name no cost charge give nothing.
std::vector<ChargeRow> ChargesByCode(soci::session& sql, const std::vector<std::string>& codes);

}  // namespace suite::db
