#pragma once

#include "platform/registry.h"

namespace suite {

// Registers the whole suite by ProgID: the foundation objects
// (RegisterOutsideObjects) and the services over the template database:
//   XRS_VchTemplate.Template, XRS_VchTemplate.TemplateUpdate  template data
//   XRS_System.SystemInfo, XRS_System.SystemUpdate             system profile
//   CstSystemData.AccessCheck                                  user rights
//   LdgView.GLData                                             ledger rights
//   Q5Connection.AppConnection                                 one SELECT
//   XRS_Suite.Administration                                   demo database
// Every service takes a props string whose "Database" names the database: a
// plain path is an SQLite file, created on first use.
void RegisterServices(platform::ClassRegistry& registry);

}  // namespace suite
