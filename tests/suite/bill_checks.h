/*
 * Holds a fixed list of SQL checks, each pairing a sentence that states a rule with one SELECT
 * COUNT(*) query that counts the sample bills breaking it, so a correct data set gives 0 for every
 * query. The list is built once inside BillChecks and handed out by const reference, so every
 * caller reads the same entries in the same order.
 */
#pragma once

#include <vector>

namespace suite_tests {

// Queries that count the sample bills breaking a rule of the demo's data:
// each must give 0, on the demo and on its larger copies.
struct BillCheck {
  // States in words what a nonzero count from the query means.
  const char* rule;
  // A query that returns one row with one count; 0 means no bill breaks the rule.
  const char* query;
};

// The function-local static is initialised once, even with concurrent first calls (C++11), and
// lives until program exit, so the returned reference never dangles.
inline const std::vector<BillCheck>& BillChecks() {
  // The sum checks join xr_billamount to itself once for each named amount on the same bill, so a
  // bill missing any of those names drops out of the join and is not compared at all. The last
  // check counts bill types rather than bills: a type named by the amount sources with only 2
  // bills adds 1 to the count.
  static const std::vector<BillCheck> checks = {
      {"a bill lacks an amount its type's sources name",
       "SELECT COUNT(*) FROM xr_bill b JOIN (SELECT DISTINCT fbilltype, fname FROM xr_amountsource)"
       " s ON s.fbilltype = b.fbilltype WHERE NOT EXISTS (SELECT 1 FROM xr_billamount a"
       " WHERE a.fbillid = b.fbillid AND a.fname = s.fname)"},
      {"a bill lacks the text of a summary unit of its types",
       "SELECT COUNT(*) FROM xr_bill b JOIN (SELECT DISTINCT a.fbilltype, n.FCaption AS fcaption"
       " FROM XR_VoucherTNote n JOIN xr_amountsource a ON a.ftpltype = n.finterid) u"
       " ON u.fbilltype = b.fbilltype WHERE NOT EXISTS (SELECT 1 FROM xr_billtext t"
       " WHERE t.fbillid = b.fbillid AND t.fname = u.fcaption AND t.ftext <> '')"},
      {"a bill field points at no item of its class (customers are on no bill)",
       "SELECT COUNT(*) FROM xr_bill b JOIN (SELECT DISTINCT fbilltype, fauditfield, fitemclassid"
       " FROM xr_billfield WHERE fitemclassid <> 1) f ON f.fbilltype = b.fbilltype"
       " WHERE NOT EXISTS (SELECT 1 FROM xr_billitem i JOIN xr_item t ON t.fitemid = i.fitemid"
       " WHERE i.fbillid = b.fbillid AND i.ffield = f.fauditfield"
       " AND t.fitemclassid = f.fitemclassid)"},
      {"net and tax do not add up to the contract's amount",
       "SELECT COUNT(*) FROM xr_billamount g JOIN xr_billamount n ON n.fbillid = g.fbillid"
       " JOIN xr_billamount t ON t.fbillid = g.fbillid WHERE g.fname = '合同金额'"
       " AND n.fname = '合同不含税金额' AND t.fname = '合同税额'"
       " AND n.famount + t.famount <> g.famount"},
      {"net and tax do not add up to the bill's amount",
       "SELECT COUNT(*) FROM xr_billamount g JOIN xr_billamount n ON n.fbillid = g.fbillid"
       " JOIN xr_billamount t ON t.fbillid = g.fbillid WHERE g.fname = '单据金额'"
       " AND n.fname = '不含税金额' AND t.fname = '税额' AND n.famount + t.famount <> g.famount"},
      {"a payment and its deductions do not add up to what is payable",
       "SELECT COUNT(*) FROM xr_billamount due JOIN xr_billamount paid"
       " ON paid.fbillid = due.fbillid JOIN xr_billamount r ON r.fbillid = due.fbillid"
       " JOIN xr_billamount o ON o.fbillid = due.fbillid WHERE due.fname = '本次应付金额'"
       " AND paid.fname = '本次付款金额' AND r.fname = '扣款金额' AND o.fname = '其他扣款'"
       " AND paid.famount + r.famount + o.famount <> due.famount"},
      {"paid and unpaid do not add up to the settlement",
       "SELECT COUNT(*) FROM xr_billamount s JOIN xr_billamount p ON p.fbillid = s.fbillid"
       " JOIN xr_billamount u ON u.fbillid = s.fbillid WHERE s.fname = '结算金额'"
       " AND p.fname = '已付金额' AND u.fname = '未付金额' AND p.famount + u.famount <> s.famount"},
      {"the target difference and the adjustment do not add up to the planned cost",
       "SELECT COUNT(*) FROM xr_billamount c JOIN xr_billamount d ON d.fbillid = c.fbillid"
       " JOIN xr_billamount a ON a.fbillid = c.fbillid WHERE c.fname = '计划成本金额'"
       " AND d.fname = '目标成本差额' AND a.fname = '计划成本调整额'"
       " AND d.famount + a.famount <> c.famount"},
      {"a bill pays from an account the chart does not have",
       "SELECT COUNT(*) FROM xr_bill b WHERE b.fpayaccount <> '' AND NOT EXISTS"
       " (SELECT 1 FROM xr_account a WHERE a.fnumber = b.fpayaccount)"},
      {"a bill is booked to a cost charge that does not exist",
       "SELECT COUNT(*) FROM xr_bill b WHERE b.fchargecode <> '' AND NOT EXISTS"
       " (SELECT 1 FROM xr_costcharge c WHERE c.fchargecode = b.fchargecode)"},
      {"a supplier has no account of its name under the payables",
       "SELECT COUNT(*) FROM xr_item t WHERE t.fitemclassid = 4 AND NOT EXISTS"
       " (SELECT 1 FROM xr_account a WHERE a.fname = t.fname AND a.fnumber LIKE '2202.%')"},
      {"a bill type its amount sources name has fewer than three bills",
       "SELECT COUNT(*) FROM (SELECT DISTINCT fbilltype FROM xr_amountsource) s"
       " WHERE (SELECT COUNT(*) FROM xr_bill b WHERE b.fbilltype = s.fbilltype) < 3"},
  };
  return checks;
}

}  // namespace suite_tests
