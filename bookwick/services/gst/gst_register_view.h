#pragma once
// The purchase register as the register screen shows it under a filter: the documents that pass, in display
// order, and the summary figures over them. A pure function of the documents and the filter.
#include "core/json.h"
#include "gst_recon/gst_portal_doc.h"

#include <QString>
#include <optional>
#include <vector>

struct GstRegisterQuery {
  QString fy = QStringLiteral("ALL");
  QString source = QStringLiteral("ALL");  // ALL (duplicates collapsed), 2A, 2B
  QString docType = QStringLiteral("ALL");
  QString itc = QStringLiteral("ALL");
  QString search;
  QString supplier;

  struct Change {
    std::optional<QString> fy = {}, source = {}, docType = {}, itc = {}, search = {}, supplier = {};
  };
  GstRegisterQuery copyWith(const Change& change) const;
  bool operator==(const GstRegisterQuery&) const = default;
};

struct GstRegisterView {
  std::vector<gst_recon::GstDocPtr> documents;
  std::shared_ptr<const Json> summary;  // gstSummariseRegister keys, plus the collapse's under ALL
  qint64 totalCount = 0;
  // Documents of the base list without a financial year, which no year filter can show.
  qint64 withoutYear = 0;
};

GstRegisterView gstRegisterView(const std::vector<gst_recon::GstDocPtr>& documents, const GstRegisterQuery& query);
