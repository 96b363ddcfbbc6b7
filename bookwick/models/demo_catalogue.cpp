#include "models/demo_catalogue.h"

const std::array<DemoCompany, 3>& demoCatalogue() {
  static const std::array<DemoCompany, 3> catalogue = {{
      {QStringLiteral("47a1e26a-e30f-456a-9336-53b42b38b836"), QStringLiteral("Sahyadri Polychem Traders"),
       QStringLiteral("Trading / Distribution"),
       QStringLiteral("Chemicals and plastic additives trader — heavy bill-wise ageing, three godowns, no "
                      "manufacturing."),
       4710, 0, QStringLiteral("₹14.0 cr")},
      {QStringLiteral("b8ad1329-b34d-4753-8018-ea8616d2ac98"), QStringLiteral("Narmada Dyestuff Industries"),
       QStringLiteral("SME Manufacturing"),
       QStringLiteral("Dyes manufacturer — raw material, packing and finished goods, exports, job work, loans."), 5994,
       0, QStringLiteral("₹16.3 cr")},
      {QStringLiteral("7a58a5dd-4a6f-4492-b4d6-04a14575c0cb"), QStringLiteral("Konkan Code Consultancy"),
       QStringLiteral("Services / Professional"),
       QStringLiteral("IT consultancy — no inventory, export services billed in USD, salary and TDS, fixed "
                      "deposits."),
       2775, 0, QStringLiteral("₹10.2 cr")},
  }};
  return catalogue;
}

const QStringList& kSampleCompanyGuids() {
  static const QStringList guids = [] {
    QStringList out;
    for (const DemoCompany& c : demoCatalogue()) out << c.companyGuid;
    return out;
  }();
  return guids;
}

bool isSampleCompanyGuid(const QString& guid) { return kSampleCompanyGuids().contains(guid, Qt::CaseSensitive); }
