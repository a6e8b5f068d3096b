/*
 * Implements the out-of-line parts of ServiceTest: the names of the two backend instances of a
 * parameterised test, preparing the server database in SetUp, and a small fixed data set. On
 * SQLite the constructor has already chosen, and perhaps created, the file, so SetUp acts only on
 * PostgreSQL, where it may skip the test. SeedBasics writes through Sql, so our tables must exist
 * before it is called.
 */
#include "tests/suite/service_fixture.h"

namespace suite_tests {

// Gives the suffix gtest adds to each instance's name, as in Backends/SystemAccessTest.X/SQLite.
std::string BackendName(const testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "SQLite" : "PostgreSQL";
}

void ServiceTest::SetUp() {
  // SQLite was fully prepared in the constructor.
  if (backend_ != Backend::kPostgresql) return;
  const std::optional<std::string> server = testing_support::TestServer();
  // GTEST_SKIP returns from this function only; derived SetUps must check IsSkipped themselves.
  if (!server) GTEST_SKIP() << testing_support::kNoServer;
  // server_ is set only here, so server() is valid only on PostgreSQL and only after SetUp.
  server_ = std::make_unique<testing_support::ServerDatabase>(*server);
  UseDatabase(server_->database());
  // NoDatabase leaves the server database without our tables.
  if (start_ == Start::EmptyDatabase) CreateEmptyDatabase(path_);
}

void ServiceTest::SeedBasics() {
  Sql([](soci::session& sql) {
    // All rows go in one transaction; if any insert throws, nothing is committed.
    soci::transaction tr(sql);
    sql << "INSERT INTO xr_tpltype VALUES (101, '合同登记', 2)";
    sql << "INSERT INTO xr_tpltype VALUES (201, '付款申请', 0)";
    sql << "INSERT INTO xr_tpltype VALUES (301, '结算', 1)";
    // Kind 0 lists 付款申请 in two groups; kind 2 has a list of its own.
    sql << "INSERT INTO xr_tpltypelist VALUES (0, 1, 101, '合同')";
    sql << "INSERT INTO xr_tpltypelist VALUES (0, 2, 201, '合同')";
    sql << "INSERT INTO xr_tpltypelist VALUES (0, 3, 201, '付款申请')";
    sql << "INSERT INTO xr_tpltypelist VALUES (0, 4, 301, '结算')";
    sql << "INSERT INTO xr_tpltypelist VALUES (2, 1, 301, '结算')";
    sql << "INSERT INTO xr_tpltypelist VALUES (2, 2, 101, '合同')";
    sql << "INSERT INTO xr_vchgroup VALUES (3, '付')";
    sql << "INSERT INTO xr_vchgroup VALUES (1, '记')";
    sql << "INSERT INTO xr_account VALUES (12, '2202', '应付账款')";
    sql << "INSERT INTO xr_account VALUES (11, '1002', '银行存款')";
    sql << "INSERT INTO xr_account VALUES (13, '5001.01', '开发成本-土建')";
    sql << "INSERT INTO xr_itemclass VALUES (5, '005', '工程项目')";
    sql << "INSERT INTO xr_itemclass VALUES (4, '004', '供应商')";
    sql << "INSERT INTO xr_accountitem VALUES (12, 1, 5)";
    sql << "INSERT INTO xr_accountitem VALUES (12, 2, 4)";
    sql << "INSERT INTO xr_accountitem VALUES (13, 1, 5)";
    sql << "INSERT INTO xr_billfield VALUES (4, 2, 1, '收款单位', 'FPayeeID', 0)";
    sql << "INSERT INTO xr_billfield VALUES (4, 2, 2, '合同乙方', 'FSupplierID', 1)";
    sql << "INSERT INTO xr_billfield VALUES (5, 2, 1, '所属项目', 'FProjectID', 0)";
    sql << "INSERT INTO xr_accountsource VALUES (101, 1, 1, '成本科目对应科目')";
    sql << "INSERT INTO xr_accountsource VALUES (101, 2, 2, '指定科目')";
    sql << "INSERT INTO xr_amountsource VALUES (101, 0, 1, 1, '合同金额', 1, 100)";
    sql << "INSERT INTO xr_amountsource VALUES (101, 0, 2, 2, '合同税额', 1, 17)";
    sql << "INSERT INTO xr_amountsource VALUES (101, 1, 1, 11, '计划成本金额', 1, 50)";
    sql << "INSERT INTO xr_user VALUES (1, '管理员')";
    sql << "INSERT INTO xr_user VALUES (2, '张会计')";
    // User 1's 2157/12 row holds 0x1E00000, which is the bits 0x200000, 0x400000, 0x800000 and
    // 0x1000000; user 2's row there holds only 0x200000.
    sql << "INSERT INTO xr_userright VALUES (1, 2157, 12, 31457280)";  // 0x1E00000
    sql << "INSERT INTO xr_userright VALUES (1, 0, 0, 4325376)";       // 0x420000
    sql << "INSERT INTO xr_userright VALUES (2, 2157, 12, 2097152)";   // 0x200000
    sql << "INSERT INTO xr_userright VALUES (2, 155, 1, 131072)";      // 0x20000
    sql << "INSERT INTO xr_costcharge VALUES ('02', '前期工程费')";
    sql << "INSERT INTO xr_costcharge VALUES ('01', '土地费用')";
    sql << "INSERT INTO xr_costcharge VALUES ('03', '建筑安装工程费')";
    sql << "INSERT INTO xr_chargecorrespond (fcostchargecode, fchargecode, fdescription)"
           " VALUES ('01', '5001.01', '土地说明')";
    sql << "INSERT INTO XR_VoucherTNote VALUES (101, '合同编号')";
    sql << "INSERT INTO XR_VoucherTNote VALUES (101, '合同名称')";
    sql << "INSERT INTO XR_VoucherTNote VALUES (201, '付款单号')";
    tr.commit();
  });
}

}  // namespace suite_tests
