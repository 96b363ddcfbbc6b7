#pragma once
// Fixture replies of getVoucherDetail for the voucher reading's tests: one JSON file each, changed per case in
// the test that needs a variant.
#include "core/json.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace voucher_fixture {

inline Json reply(const char* name) {
  QFile f(QStringLiteral(VELMORA_DRILLDOWN_FIXTURES "/") + QLatin1String(name));
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("no fixture ") + name);
  return json::parse(f.readAll());
}

// The detail of a reply, asked for with the company and voucher it echoes.
inline VoucherDetail detailOf(const Json& r, const QString& companyName = QString()) {
  UniversalVoucherRequest request{json::textOf(r["voucher"], "company_guid"), companyName,
                                  json::textOf(r["voucher"], "voucher_guid")};
  auto detail = VoucherDetailService::fromPayload(r, request);
  if (!detail) throw std::runtime_error("no detail");
  return *detail;
}

inline const VoucherInfoBlock* block(const VoucherDetail& d, const char* title) {
  for (const VoucherInfoBlock& b : d.infoBlocks)
    if (b.title == QLatin1String(title)) return &b;
  return nullptr;
}

inline QStringList blockTitles(const VoucherDetail& d) {
  QStringList titles;
  for (const VoucherInfoBlock& b : d.infoBlocks) titles << b.title;
  return titles;
}

// "label=value" per row, for compact comparisons.
inline QStringList rowTexts(const VoucherInfoBlock* b) {
  QStringList rows;
  if (b)
    for (const VoucherInfoRow& r : b->rows) rows << r.label + QLatin1Char('=') + r.value;
  return rows;
}

inline QStringList chipLabels(const VoucherDetail& d) {
  QStringList labels;
  for (const VoucherChip& c : d.chips) labels << c.label;
  return labels;
}

inline QString q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace voucher_fixture
