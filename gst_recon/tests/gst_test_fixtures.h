#pragma once
// Small builders for books rows and portal documents, so each fixture states only what it is about.
#include "gst_recon/gst_book_row.h"
#include "gst_recon/gst_portal_doc.h"

namespace gst_fixtures {

struct Bill {
  QString type = QStringLiteral("Purchase");
  QString gstin{};
  QString reference{};
  QString number{};
  double value = 0;
  double gst = 0;
  QString date{};
  QString party{};
  QString guid{};
};

inline gst_recon::GstBookRow book(const Bill& b) {
  gst_recon::GstBookRow r;
  r.voucherType = r.baseType = b.type;
  r.partyGstin = b.gstin;
  r.reference = b.reference;
  r.voucherNumber = b.number;
  r.value = b.value;
  r.gst = b.gst;
  r.date = b.date;
  r.partyLedgerName = b.party;
  r.voucherGuid = b.guid;
  return r;
}

struct Filed {
  QString gstin{};
  QString number{};
  QString date{};
  double value = 0;  // the invoice value
  double tax = 0;
  QString name{};
  Json extra = Json::object();
};

inline gst_recon::GstDocPtr filed(const Filed& f) {
  Json m = Json::object();
  m["supplierGstin"] = json::toStd(f.gstin);
  m["docNo"] = json::toStd(f.number);
  m["docDate"] = json::toStd(f.date);
  m["invoiceValue"] = f.value;
  m["taxableValue"] = f.value - f.tax;
  m["totalTax"] = f.tax;
  m["supplierName"] = json::toStd(f.name);
  for (auto it = f.extra.begin(); it != f.extra.end(); ++it) m[it.key()] = it.value();
  return gst_recon::GstDoc::make(std::move(m));
}

}  // namespace gst_fixtures
