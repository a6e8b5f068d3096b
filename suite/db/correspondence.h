#pragma once

#include <string>
#include <vector>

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
};
std::vector<ChargeRow> ChargeCorrespondence(soci::session& sql);

struct CorrespondRow {
  std::string costChargeCode;
  std::string accountNumber;
  std::string description;
};
// The cost charges of these codes with the account number each corresponds
// to ("" for none); codes that name no cost charge give nothing.
std::vector<ChargeRow> ChargesByCode(soci::session& sql, const std::vector<std::string>& codes);

// Replaces the whole correspondence in one transaction. Raises kNotFound for a
// cost charge that does not exist and kBadRecord for one given twice.
void ReplaceChargeCorrespondence(soci::session& sql, const std::vector<CorrespondRow>& rows);

}  // namespace suite::db
