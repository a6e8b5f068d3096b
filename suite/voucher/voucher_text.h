#pragma once

#include <string>

#include "suite/voucher/voucher.h"

// A voucher in words: the texts of its cells as the preview window shows
// them, a readable table (what the user copies, and `--format table`), and
// JSON for other programs. Amounts are written exactly, to the cent.
namespace suite::voucher {

// "凭证字: 记    日期: 2024-03-05    单据: HT-2024-001" (or "单据: 3 张").
std::string HeaderText(const Voucher& v);
// "5001.01.03.01 土建工程", or the reason there is none ("无法确定科目: ...").
std::string AccountText(const Line& line);
// "工程项目: 阳光花园一期; 合同: 无" (a class without a value says "无").
std::string ItemsText(const Line& line);
// The amount on the line's side ("1,250,000.00"); the reason when it has
// none; "" on the other side.
std::string DebitText(const Line& line);
std::string CreditText(const Line& line);
// "借贷平衡", or "借贷不平衡: 借方比贷方多 12.00" (or "贷方比借方多").
std::string BalanceText(const Voucher& v);

// The voucher as a table with aligned columns (摘要 | 科目 | 借方 | 贷方 |
// 核算项目), its totals, the balance line and, when there are any, its
// problems line by line.
std::string FormatTable(const Voucher& v);

// The voucher as JSON: amounts as strings of the exact value ("1250000.00"),
// a line without an account or amount with null there and its problems.
std::string FormatJson(const Voucher& v);

// Terminal columns a text takes: Chinese (wide) characters two, others one.
std::size_t DisplayWidth(const std::string& text);

}  // namespace suite::voucher
