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

// A register read once and filtered many times: the collapsed list and each document's filter and order
// texts are worked out here, so a keystroke only filters, orders and sums.
class GstRegisterBase {
 public:
  explicit GstRegisterBase(std::vector<gst_recon::GstDocPtr> documents);

  struct Entry {
    gst_recon::GstDocPtr doc;
    QString fy, source, docType, itc, gstin;
    QString haystack;  // supplier name, GSTIN and number, in lower case
    QString dateIso;
    QString nameLower;
    // Under both statements: the copies the collapse left out behind this one, and what they add.
    qint64 extraCopies = 0;
    double extraTax = 0, extraTaxable = 0;
  };
  const std::vector<Entry>& entries(bool collapsed) const { return collapsed ? collapsed_ : all_; }

 private:
  std::vector<Entry> all_;
  std::vector<Entry> collapsed_;
};

GstRegisterView gstRegisterView(const GstRegisterBase& base, const GstRegisterQuery& query);
// The same over a register not prepared beforehand.
GstRegisterView gstRegisterView(const std::vector<gst_recon::GstDocPtr>& documents, const GstRegisterQuery& query);
