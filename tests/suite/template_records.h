/*
 * Builds the records that tests send to the template services: a mapping record, an entry record
 * and a type-101 template record whose "Entrys" collection holds two entry records. Each builder
 * starts from suite::NewRecord and sets named fields with the value types that the editor and the
 * mapping dialog use. Callers then overwrite single fields to make the case they need.
 */
#pragma once

// Template records as the editor and the mapping dialog build them, to send
// to the template services.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/variant.h"
#include "suite/objects/brl.h"

namespace suite_tests {

// One mapping record as the mapping dialog builds it.
inline std::shared_ptr<suite::BrlRecord> Mapping(const std::string& number, const std::string& name,
                                                 const std::string& classId,
                                                 const std::string& field, double isEntry) {
  auto rec = suite::NewRecord();
  rec->set("Number", platform::Variant(number));
  rec->set("Name", platform::Variant(name));
  rec->set("ItemClassID", platform::Variant(classId));
  rec->set("FieldName", platform::Variant(field));
  // FIsEntry is a double, the type the mapping dialog sends; the service test expects it back as
  // 1.0.
  rec->set("FIsEntry", platform::Variant(isEntry));
  return rec;
}

// One entry record as the editor sends it.
inline std::shared_ptr<suite::BrlRecord> EntryRecord(int32_t entryId, int32_t source, int32_t accId,
                                                     const std::string& accNum, int16_t dc,
                                                     int32_t amountFrom,
                                                     platform::Variant aduit = {}) {
  auto rec = suite::NewRecord();
  rec->set("FEntryID", platform::Variant(entryId));
  // Every entry gets the same fixed summary text unless a test replaces it.
  rec->set("FNote", platform::Variant(std::string("合同编号合同名称")));
  rec->set("FAccID", platform::Variant(accId));
  rec->set("FAccNum", platform::Variant(accNum));
  rec->set("FAccProperty", platform::Variant(source));
  rec->set("FAmountFrom", platform::Variant(amountFrom));
  rec->set("FAccDC", platform::Variant(dc));
  rec->set("FReferenceAcct", platform::Variant(std::string()));
  rec->set("FBillType", platform::Variant(int32_t{1}));
  rec->set("FIsMergeEntry", platform::Variant(int32_t{0}));
  // An empty Variant by default, so an entry carries no mapping list unless one is given.
  rec->set("Aduit", std::move(aduit));
  return rec;
}

// A template record of type 101 with two plain entries, as the editor sends it.
inline std::shared_ptr<suite::BrlRecord> TemplateRecord(const std::string& number,
                                                        int16_t countPrice = 1,
                                                        int32_t interId = 0) {
  auto rec = suite::NewRecord();
  // 0 for a new template; update tests pass the stored id here.
  rec->set("FInterID", platform::Variant(interId));
  rec->set("FCountPrice", platform::Variant(countPrice));
  rec->set("FTplType", platform::Variant(int32_t{101}));
  rec->set("FBillNo", platform::Variant(number));
  rec->set("FGroupID", platform::Variant(int32_t{1}));
  rec->set("FName", platform::Variant("模板" + number));
  rec->set("FIsDefault", platform::Variant(int16_t{0}));
  rec->set("FIsSystem", platform::Variant(int16_t{0}));
  // The date goes as text in "yyyy/mm/dd hh:mm:ss" form; loading gives it back as a date value.
  rec->set("FDate", platform::Variant(std::string("2024/05/06 14:05:09")));
  rec->set("FBillerID", platform::Variant(int32_t{2}));
  auto entries = suite::NewCollection();
  // The first entry names account 13 by id and number, with source 2 and direction 1. The second
  // has source 1, no account and direction 0, and both take amount source 1.
  entries->add(platform::Variant(EntryRecord(0, 2, 13, "5001.01", 1, 1)));
  entries->add(platform::Variant(EntryRecord(1, 1, 0, "", 0, 1)));
  rec->set("Entrys", platform::Variant(entries));
  return rec;
}

}  // namespace suite_tests
