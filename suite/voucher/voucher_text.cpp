/*
 * Renders a Voucher as text in three ways: cell texts for the preview, an aligned plain-text table
 * and a hand-built JSON document. The table measures every cell with DisplayWidth, which decodes
 * UTF-8 into code points and counts wide ones as two columns, and then pads each cell to its
 * column's widest cell. The amount columns are right-aligned. ProblemsOf feeds both the table and
 * the JSON, so they list the same problems in the same order. JsonString does the escaping and
 * JsonMoney writes amounts as JSON strings.
 */
#include "suite/voucher/voucher_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "platform/variant.h"

namespace suite::voucher {
namespace {

using platform::FormatMoney;

// Shown for a voucher without a group and for an item class that has no value.
constexpr const char* kNoValue = "无";

// Code points of UTF-8 text (valid text is assumed: the database holds it).
std::vector<uint32_t> CodePoints(const std::string& text) {
  // The lead byte gives the sequence length (0xF0 and up four bytes, 0xE0 three, 0xC0 two, else
  // one) and its payload bits; each later byte adds six bits. For "中" (E4 B8 AD): 0x4, then 0x138,
  // then 0x4E2D.
  std::vector<uint32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    uint32_t cp = lead;
    if (lead >= 0xF0) {
      n = 4;
      cp = lead & 0x07u;
    } else if (lead >= 0xE0) {
      n = 3;
      cp = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
      n = 2;
      cp = lead & 0x1Fu;
    }
    // The bound keeps a sequence cut short at the end of the text from reading past it; i then
    // steps beyond size() and the loop ends.
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    points.push_back(cp);
    i += n;
  }
  return points;
}

// Code points in these ranges take two terminal columns; 0x303F is left out of its block, so it
// counts as one. For example "中" (0x4E2D) counts two.
bool IsWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// The line's own side gets the formatted amount, or the reason it has none, so the reason appears
// in the amount column; the other side stays blank.
std::string Amount(const Line& line, bool debitSide) {
  if (line.debit != debitSide) return "";
  return line.amount ? FormatMoney(*line.amount) : line.amountProblem;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// A JSON string rather than a number, so that readers do not turn the exact cents into a
// floating-point value.
std::string JsonMoney(platform::Currency amount) {
  return JsonString(FormatMoney(amount, false));
}

// Every problem of a line, in the order of its columns.
std::vector<std::string> ProblemsOf(const Line& line) {
  // The summary, account, amount and then each item without a value, which is the column order of
  // the table.
  std::vector<std::string> problems;
  if (!line.summaryProblem.empty()) problems.push_back(line.summaryProblem);
  if (!line.account) problems.push_back(line.accountProblem);
  if (!line.amount) problems.push_back(line.amountProblem);
  for (const LineItem& item : line.items) {
    if (!item.item) problems.push_back(fmt::format("核算项目“{}”没有值", item.className));
  }
  return problems;
}

// The width is counted in display columns, and text already that wide or wider gets no fill. "中文"
// padded to 6 gets two spaces, before the text when right is true.
std::string Pad(const std::string& text, std::size_t width, bool right) {
  const std::size_t used = DisplayWidth(text);
  const std::string fill(width > used ? width - used : 0, ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

// "A中" is 1 + 2 = 3 columns.
std::size_t DisplayWidth(const std::string& text) {
  std::size_t width = 0;
  for (const uint32_t cp : CodePoints(text)) width += IsWide(cp) ? 2 : 1;
  return width;
}

std::string HeaderText(const Voucher& v) {
  // A single bill shows its number; any other count shows as "N 张".
  const std::string bills =
      v.bills.size() == 1 ? v.bills.front() : fmt::format("{} 张", v.bills.size());
  return fmt::format("凭证字: {}    日期: {}    单据: {}", v.group.empty() ? kNoValue : v.group,
                     platform::FormatDate(v.date, "yyyy-mm-dd"), bills);
}

std::string AccountText(const Line& line) {
  if (!line.account) return line.accountProblem;
  return line.account->number + " " + line.account->name;
}

std::string ItemsText(const Line& line) {
  std::string out;
  for (const LineItem& item : line.items) {
    out += (out.empty() ? "" : "; ") + item.className + ": " +
           (item.item ? item.item->name : std::string(kNoValue));
  }
  return out;
}

std::string DebitText(const Line& line) {
  return Amount(line, true);
}

std::string CreditText(const Line& line) {
  return Amount(line, false);
}

std::string BalanceText(const Voucher& v) {
  if (v.Balanced()) return "借贷平衡";
  const platform::Currency difference = v.Difference();
  // A positive difference means the debit side is larger. Otherwise credit minus debit is used, so
  // the amount shown is never negative: debit 100 and credit 112 give a difference of -12, shown
  // as 贷方比借方多 12.
  const bool debitMore = platform::Currency{} < difference;
  const platform::Currency by = debitMore ? difference : v.creditTotal - v.debitTotal;
  return fmt::format("借贷不平衡: {} {}", debitMore ? "借方比贷方多" : "贷方比借方多",
                     FormatMoney(by));
}

std::string FormatTable(const Voucher& v) {
  using Row = std::array<std::string, 5>;
  std::vector<Row> rows;
  // The header row comes first and the totals row last, and the widths are measured over both, so
  // every column fits its heading and its total as well as its lines.
  rows.push_back({"摘要", "科目", "借方", "贷方", "核算项目"});
  for (const Line& line : v.lines) {
    rows.push_back(
        {line.summary, AccountText(line), DebitText(line), CreditText(line), ItemsText(line)});
  }
  rows.push_back({"合计", "", FormatMoney(v.debitTotal), FormatMoney(v.creditTotal), ""});
  std::array<std::size_t, 5> widths{};
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
  }
  std::string out =
      fmt::format("凭证预览: 模板 {} {}\n{}\n", v.templateNumber, v.templateName, HeaderText(v));
  const auto line = [&](const Row& row) {
    std::string text;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const bool amount = c == 2 || c == 3;
      // The last column is padded to width 0, so rows add no fill at their end; trailing spaces
      // from empty last cells are trimmed right after.
      text += (c == 0 ? "" : " | ") + Pad(row[c], c + 1 == row.size() ? 0 : widths[c], amount);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text + "\n";
  };
  out += line(rows.front());
  std::string rule;
  for (std::size_t c = 0; c < widths.size(); ++c) {
    // "-+-" lines up under the " | " separators. The minimum of 1 still draws a dash for a column
    // whose cells are all empty.
    rule += (c == 0 ? "" : "-+-") + std::string(std::max<std::size_t>(widths[c], 1), '-');
  }
  out += rule + "\n";
  // Only the lines go here: the header is already written and the totals follow their own rule.
  for (std::size_t r = 1; r + 1 < rows.size(); ++r) out += line(rows[r]);
  out += rule + "\n" + line(rows.back()) + BalanceText(v) + "\n";
  std::string problems;
  for (const std::string& p : v.problems) problems += "  " + p + "\n";
  // Problems of the whole voucher come first, unnumbered; then each line's problems, numbered from
  // 1 in table order.
  for (std::size_t i = 0; i < v.lines.size(); ++i) {
    for (const std::string& p : ProblemsOf(v.lines[i])) {
      problems += fmt::format("  第{}行: {}\n", i + 1, p);
    }
  }
  // The 问题 section is written only when there is at least one problem.
  if (!problems.empty()) out += "问题:\n" + problems;
  return out;
}

std::string FormatJson(const Voucher& v) {
  std::string out = "{\n";
  out += fmt::format("  \"template\": {},\n  \"templateName\": {},\n", JsonString(v.templateNumber),
                     JsonString(v.templateName));
  // A template without a group gives null rather than an empty string.
  out += fmt::format("  \"group\": {},\n  \"date\": {},\n",
                     v.group.empty() ? "null" : JsonString(v.group),
                     JsonString(platform::FormatDate(v.date, "yyyy-mm-dd")));
  std::string bills;
  for (const std::string& b : v.bills) bills += (bills.empty() ? "" : ", ") + JsonString(b);
  out += "  \"bills\": [" + bills + "],\n  \"lines\": [";
  for (std::size_t i = 0; i < v.lines.size(); ++i) {
    const Line& line = v.lines[i];
    // A newline opens the first line and a comma-newline separates the rest. The closing on 428
    // matches, so a voucher without lines gives "[]".
    out += i == 0 ? "\n" : ",\n";
    out +=
        fmt::format("    {{\"entry\": {}, \"summary\": {}, ", line.entry, JsonString(line.summary));
    out += line.account
               ? fmt::format("\"account\": {{\"number\": {}, \"name\": {}}}, ",
                             JsonString(line.account->number), JsonString(line.account->name))
               : std::string("\"account\": null, ");
    const std::string amount = line.amount ? JsonMoney(*line.amount) : "null";
    // The amount goes under the line's side and null under the other; a line without an amount has
    // null on both.
    out += fmt::format("\"debit\": {}, \"credit\": {}, ", line.debit ? amount : "null",
                       line.debit ? "null" : amount);
    std::string items;
    for (const LineItem& item : line.items) {
      items += items.empty() ? "" : ", ";
      // An item class without a value keeps its class name, with null number and name.
      items += item.item ? fmt::format("{{\"class\": {}, \"number\": {}, \"name\": {}}}",
                                       JsonString(item.className), JsonString(item.item->number),
                                       JsonString(item.item->name))
                         : fmt::format("{{\"class\": {}, \"number\": null, \"name\": null}}",
                                       JsonString(item.className));
    }
    std::string lineBills;
    for (const std::string& b : line.bills) {
      lineBills += (lineBills.empty() ? "" : ", ") + JsonString(b);
    }
    std::string problems;
    for (const std::string& p : ProblemsOf(line)) {
      problems += (problems.empty() ? "" : ", ") + JsonString(p);
    }
    out += fmt::format("\"items\": [{}], \"bills\": [{}], \"problems\": [{}]}}", items, lineBills,
                       problems);
  }
  out += v.lines.empty() ? "],\n" : "\n  ],\n";
  std::string problems;
  for (const std::string& p : v.problems)
    problems += (problems.empty() ? "" : ", ") + JsonString(p);
  // The difference is debit minus credit, so it is negative when the credit side is larger.
  out += fmt::format(
      "  \"debit\": {},\n  \"credit\": {},\n  \"balanced\": {},\n  \"difference\": {},\n"
      "  \"problems\": [{}]\n}}\n",
      JsonMoney(v.debitTotal), JsonMoney(v.creditTotal), v.Balanced() ? "true" : "false",
      JsonMoney(v.Difference()), problems);
  return out;
}

}  // namespace suite::voucher
