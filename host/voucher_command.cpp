/*
 * Makes a voucher from a stored template and sample bills. It looks up the user's name through the
 * suite administration service, builds the login props from user id, name and database, and asks
 * the voucher preview service for the voucher. It prints the voucher's Text, then picks the status
 * from its FSound flag; a ComError becomes a line on `err` and kVoucherNotMade.
 */
#include "host/voucher_command.h"

#include "platform/class_ids.h"
#include "platform/error.h"
#include "platform/object.h"
#include "platform/props_string.h"
#include "platform/registry.h"

namespace host {

int PrintVoucher(const VoucherRequest& request, std::ostream& out, std::ostream& err) {
  try {
    const platform::ObjectRef suite =
        platform::CreateObject(platform::class_id::kSuiteAdministration);
    const std::string userName =
        platform::Call(suite, "UserName", {request.database, static_cast<int32_t>(request.user)})
            .ToString();
    const std::string props = platform::BuildPropsString({{"UserID", std::to_string(request.user)},
                                                          {"UserName", userName},
                                                          {"Database", request.database}});
    // The bill numbers go to the service as one array argument.
    platform::VariantArray bills(request.bills.begin(), request.bills.end());
    const platform::ObjectRef voucher =
        platform::Call(
            platform::CreateObject(platform::class_id::kVoucherPreview), "MakeStoredVoucher",
            {props, request.templateNumber, platform::Variant(std::move(bills)), request.format})
            .ToObject();
    out << platform::Get(voucher, "Value", {"Text"}).ToText();
    // An unsound voucher still has its text printed; only the status differs.
    return platform::Get(voucher, "Value", {"FSound"}).ToBool() ? kVoucherSound : kVoucherFlawed;
  } catch (const platform::ComError& e) {
    err << "vchtemplate: " << e.description() << '\n';
    return kVoucherNotMade;
  }
}

}  // namespace host
