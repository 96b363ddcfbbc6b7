#pragma once
// The engine's register reply: a page of portal documents, the years it holds, paging counts, a summary of
// the whole filtered register and diagnostics of what was downloaded. The summary, diagnostics and
// unparsed-section records are thin views that look their keys up on every call; each checks its counts
// when made, so a count of the wrong kind fails the read and no getter fails afterwards.
#include "core/json.h"
#include "gst_recon/gst_portal_doc.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace gst_recon {

class GstRegisterSummary {
 public:
  // Throws FormatError when the map is not an object, a count is not a whole number, or a total block is
  // present and not an object. Null stands for absent.
  explicit GstRegisterSummary(Json map = Json::object());

  const Json& map() const { return *map_; }

  qint64 count() const;
  double taxableValue() const { return t("taxableValue"); }
  double igst() const { return t("igst"); }
  double cgst() const { return t("cgst"); }
  double sgst() const { return t("sgst"); }
  double cess() const { return t("cess"); }
  double totalTax() const { return t("totalTax"); }
  // The same amounts with credit notes taken off rather than added ("netTotal"); the plain totals where
  // the summary has no such block.
  double netTaxableValue() const { return n("taxableValue"); }
  double netIgst() const { return n("igst"); }
  double netCgst() const { return n("cgst"); }
  double netSgst() const { return n("sgst"); }
  double netCess() const { return n("cess"); }
  double netTotalTax() const { return n("totalTax"); }
  qint64 suppliers() const { return integer("suppliers"); }
  qint64 itcBlocked() const { return integer("itcBlocked"); }
  qint64 supplier3BNotFiled() const { return integer("supplier3BNotFiled"); }
  qint64 amendments() const { return integer("amendments"); }
  qint64 reverseCharge() const { return integer("reverseCharge"); }
  qint64 superseded() const { return integer("superseded"); }
  double supersededTax() const;
  // -1 when the engine did not collapse (key absent or not a number), which 0 would hide.
  qint64 collapsedDuplicates() const;
  double collapsedDuplicatesTax() const;

 private:
  const Json& total() const;
  double t(std::string_view key) const;
  double n(std::string_view key) const;
  qint64 integer(std::string_view key) const;

  std::shared_ptr<const Json> map_;
};

class GstUnparsedSection {
 public:
  // Throws FormatError when the value is not an object or its "records" is not a whole number.
  explicit GstUnparsedSection(Json map);

  QString section() const;
  qint64 records() const;
  // Deductions and collections at source are not purchase credit.
  bool isCreditThatBelongsHere() const;

 private:
  std::shared_ptr<const Json> map_;
};

class GstRegisterDiagnostics {
 public:
  // Throws FormatError when the map is not an object or one of its counts, or the records of an unparsed
  // section, is not a whole number.
  explicit GstRegisterDiagnostics(Json map = Json::object());

  const Json& map() const { return *map_; }

  QStringList recipientGstins() const;
  bool mixedRecipientGstins() const;
  qint64 recordsWithUnknownRecipient() const { return integer("recordsWithUnknownRecipient"); }
  bool ownersUncertain() const { return mixedRecipientGstins() && recordsWithUnknownRecipient() > 0; }
  std::vector<GstUnparsedSection> unparsedSections() const;
  qint64 unreadableFiles() const { return integer("unreadableFiles"); }
  QStringList unreadableFileList() const;
  QMap<QString, qint64> filesByForm() const;
  qint64 files2A() const { return filesByForm().value(QStringLiteral("GSTR2A"), 0); }
  qint64 files2B() const { return filesByForm().value(QStringLiteral("GSTR2B"), 0); }
  qint64 totalJsonFiles() const { return integer("totalJsonFiles"); }
  bool nothingDownloaded() const { return totalJsonFiles() == 0; }
  bool missing2A2B() const { return totalJsonFiles() >= 1 && files2A() == 0 && files2B() == 0; }
  QStringList companiesWithData() const;

 private:
  qint64 integer(std::string_view key) const;

  std::shared_ptr<const Json> map_;
};

struct GstRegister {
  std::vector<GstDocPtr> rows;
  QStringList financialYears;
  qint64 totalRecords = 0;  // documents held for the company before any filter
  qint64 matched = 0;       // documents passing the filters: what paging runs up to
  qint64 offset = 0;        // this page's first document within the filtered list
  GstRegisterSummary summary;
  GstRegisterDiagnostics diagnostics;

  // Throws FormatError when any part is of the wrong kind: the whole reply is refused.
  static GstRegister fromJson(const Json& reply);
};

}  // namespace gst_recon
