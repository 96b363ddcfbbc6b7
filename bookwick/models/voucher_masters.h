#pragma once
// One company's masters as the cloud holds them after a sync (voucher types, ledgers, groups, stock items,
// godowns, units), each row a map keyed by the cloud's column names. Read by the inbox and both wizards.
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <optional>



struct VoucherMasters {
  Json company = Json::object();
  Json voucherTypes = Json::array();
  Json ledgers = Json::array();
  Json groups = Json::array();
  Json stockItems = Json::array();
  Json godowns = Json::array();
  Json units = Json::array();
  std::optional<QString> revision;

  // A list that is no list, an element that is no map, or a revision that is no text fails with a FormatError.
  static VoucherMasters fromJson(const Json& reply);
  // The masters in the shape the voucher-prompt reader takes: every field but the revision.
  Json toPromptMasters() const;
};
