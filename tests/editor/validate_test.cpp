/*
 * Each case builds the passing template in Given, spoils one part of it, and checks that
 * clsValidate().Validate returns the expected message, or an empty string when nothing fails.
 * Cases with two faults pin down which check runs first. The second test writes the global
 * component::gVoucherType to show that the balance flag matters only when the voucher kind is 1.
 * The fixture's destructor resets the process state so that a kind set here does not carry into
 * later tests.
 */
#include "editor/cls_validate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/process_state.h"

namespace editor_testing {
namespace {

using component::Template;
using component::TemplateEntry;

// Arguments follow the field order: account source, account id, direction (1 is debit, as the
// cases show), amount source, sample amount and note.
TemplateEntry Entry(int32_t source, int32_t accId, int16_t dc, int32_t amount, int16_t sample,
                    std::string note) {
  TemplateEntry e;
  e.AcctPropety = source;
  e.AcctID = accId;
  e.Dc = dc;
  e.AmountFrom = amount;
  e.SampleAmount = sample;
  e.FNote = std::move(note);
  return e;
}

// A template that passes: T1 "合同登记(新)" in group 1, type 101, a debit of
// account 11 and a credit from source 3, both of sample amount 100.
struct Given {
  Template tpl;
  std::vector<TemplateEntry> entries;
  Given() {
    tpl.Number = "T1";
    tpl.Name = "合同登记(新)";
    tpl.GroupID = 1;
    tpl.TplType = 101;
    // MaxEntryID matches the two entries; Validate reads entries up to this count, so a shorter
    // vector gives the subscript error in the last case.
    tpl.MaxEntryID = 2;
    // The two entries balance at 100 each and use different sources 2 and 3; only the first has
    // the summary that the rules require.
    entries = {Entry(2, 11, 1, 1, 100, "合同编号"), Entry(3, 0, 0, 1, 100, "")};
  }
};

class ValidateTest : public ::testing::Test {
 protected:
  // gVoucherType is process-wide, so it is reset after each test instead of being left at the last
  // value a case wrote.
  ~ValidateTest() override { component::ResetProcessStateForTesting(); }
};

TEST_F(ValidateTest, ReportsTheFirstProblemInItsOrder) {
  struct Case {
    const char* name;
    std::function<void(Given&)> spoil;
    std::string message;
  };
  // Every case runs on a fresh Given, so spoils never add up from case to case.
  const Case cases[] = {
      {"a complete template", [](Given&) {}, ""},
      {"no number, no name: the number is told",
       [](Given& g) {
         g.tpl.Number.clear();
         g.tpl.Name.clear();
       },
       "请输入模板编号!"},
      {"a blank number is a number", [](Given& g) { g.tpl.Number = " "; }, ""},
      {"no name", [](Given& g) { g.tpl.Name.clear(); }, "请输入模板名称!"},
      {"no voucher group", [](Given& g) { g.tpl.GroupID = 0; }, "请输入凭证字"},
      {"one entry, whatever else is missing",
       [](Given& g) {
         g.tpl.MaxEntryID = 1;
         // A single default entry with every field empty still reports the count rule, so the
         // count is checked before any entry.
         g.entries = {TemplateEntry{}};
       },
       "模板分录数不能少于2条"},
      {"entry 1 without account source", [](Given& g) { g.entries[0].AcctPropety = 0; },
       "第1条分录没有指定科目来源!"},
      {"entry 2 with source 2 and no account",
       [](Given& g) {
         g.entries[1].AcctPropety = 2;
         g.entries[1].AcctID = 0;
       },
       "第2条分录没有输入科目!"},
      {"entry 2 without amount source", [](Given& g) { g.entries[1].AmountFrom = 0; },
       "第2条分录没有指定金额来源!"},
      {"entry 1 without summary", [](Given& g) { g.entries[0].FNote.clear(); },
       "第一条分录必须输入摘要!"},
      {"entry 1 is checked whole before entry 2",
       [](Given& g) {
         g.entries[0].FNote.clear();
         g.entries[1].AcctPropety = 0;
       },
       "第一条分录必须输入摘要!"},
      {"two debits of equal amounts", [](Given& g) { g.entries[1].Dc = 1; }, "凭证模板借贷不平衡!"},
      {"amounts that differ", [](Given& g) { g.entries[1].SampleAmount = 17; },
       "凭证模板借贷不平衡!"},
      {"any direction but 1 is credit",
       [](Given& g) {
         g.entries[0].Dc = 0;
         g.entries[1].Dc = 5;
       },
       "凭证模板借贷不平衡!"},
      {"the same source twice",
       [](Given& g) {
         g.entries[1].AcctPropety = 2;
         // Account 12 satisfies the source-2 account rule, so only the duplicate-source rule is
         // left to fail.
         g.entries[1].AcctID = 12;
       },
       "两条分录的科目来源不能相同!"},
      {"type 10000, source 2 twice",
       [](Given& g) {
         // Type 10000 lets two entries share source 2 but not source 3, as the next case shows.
         g.tpl.TplType = 10000;
         g.entries[1].AcctPropety = 2;
         g.entries[1].AcctID = 12;
       },
       ""},
      {"type 10000, another source twice",
       [](Given& g) {
         g.tpl.TplType = 10000;
         g.entries[0].AcctPropety = 3;
       },
       "两条分录不能都来自[科目拆分的对应科目]"},
      {"a third entry is checked by its fields only",
       [](Given& g) {
         g.tpl.MaxEntryID = 3;
         // Its source 3 repeats entry 2's, yet the amount-source message wins, so each entry's own
         // fields are checked before any rule that spans entries.
         g.entries.push_back(Entry(3, 0, 1, 0, 0, ""));
       },
       "第3条分录没有指定金额来源!"},
      {"entries fewer than the count say so", [](Given& g) { g.entries.resize(1); },
       "Subscript out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Given g;
    c.spoil(g);
    EXPECT_EQ(editor::clsValidate().Validate(g.tpl, g.entries, false), c.message);
  }
}

TEST_F(ValidateTest, TheBalanceOptionCountsOnlyForVoucherKindOne) {
  // A debit of sample amount 1 and a credit of -1.
  Given g;
  // Debit 1 against credit -1 does not balance, so the result depends on whether the balance check
  // runs.
  g.entries[0].SampleAmount = 1;
  g.entries[1].SampleAmount = -1;
  const struct {
    int32_t voucherKind;
    bool checkBalance;
    const char* message;
  } cases[] = {
      {0, false, "凭证模板借贷不平衡!"}, {2, false, "凭证模板借贷不平衡!"}, {1, false, ""},
      {1, true, "凭证模板借贷不平衡!"},  {0, true, "凭证模板借贷不平衡!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.voucherKind) + (c.checkBalance ? " checked" : " unchecked"));
    // Only kind 1 with checkBalance false skips the balance check; kind 0 fails even when
    // unchecked.
    component::gVoucherType = c.voucherKind;
    EXPECT_EQ(editor::clsValidate().Validate(g.tpl, g.entries, c.checkBalance), c.message);
  }
  // The largest amounts sum exactly.
  component::gVoucherType = 0;
  // Debits total 32767 + -32768 = -1 and credits total the same -1, so the int16 extremes balance.
  g.entries = {Entry(2, 11, 1, 1, 32767, "x"), Entry(3, 0, 0, 1, 32767, ""),
               Entry(4, 0, 1, 1, -32768, ""), Entry(5, 0, 0, 1, -32768, "")};
  g.tpl.MaxEntryID = 4;
  EXPECT_EQ(editor::clsValidate().Validate(g.tpl, g.entries, true), "");
}

}  // namespace
}  // namespace editor_testing
