#pragma once

#include <string>

#include "platform/object.h"

namespace component {

// Switches the connection this process publishes in "PropHub.ShareProps" to
// the reference account set and back. A public class: its members, in slot
// order, are tmpLoginObject (get, put-by-reference), mOldPropsString,
// mLoginDsn, mAcctIs (get and put each), NewConnection get, OldConnection get,
// AcctIs get, OldConnection put, LoginObject get and put, LoginDsn get,
// LoginCancel get, SetRefAccount, UseNewConnection, UseOldConnection,
// ChangeConnection(PString) and NewConnection put.
class Login : public platform::DispatchObject {
 public:
  Login();

  // Reads the profile value "RefAccount" (leading text "*+*" props string
  // ["*+*" ...]). With a separator it remembers the current props string and
  // switches to the text between the first and a second separator; otherwise
  // it keeps the current connection (and publishes it again). A failure of
  // the system profile service or of the publish goes to the caller.
  void SetRefAccount();
  // Switches to mLoginDsn when it is not empty.
  void UseNewConnection();
  // Returns to mOldPropsString when it is not empty: writes it as
  // "PropsString" and publishes it with every key. Harmless when repeated.
  void UseOldConnection();
  // Writes `props` as this process's "PropsString"; never fails (the
  // connection stays as it was when the store cannot be written).
  void ChangeConnection(const std::string& props);

  const std::string& oldPropsString() const { return mOldPropsString; }
  const std::string& loginDsn() const { return mLoginDsn; }

 private:
  platform::ObjectRef tmpLoginObject;  // held for the host, never used here
  std::string mOldPropsString;         // the connection to return to
  std::string mLoginDsn;               // the connection to switch to
  bool mAcctIs = false;                // set by the host only
  bool cancelled_ = false;             // nothing sets it
};

}  // namespace component
