/*
 * Turns one GST document into the texts and colour roles of a list card and of its opened detail.
 * It works in two stages: gstRegisterCard and gstRegisterDetail read the document and name colours
 * only by role, then the Variant functions resolve those roles for light or dark and pack
 * everything into maps for the views. Both stages hold no state, so a card can be built again at
 * any time from the same document. The card and the detail share the money helpers and the same
 * two portal checks, so a warning mark on the card matches a banner in the detail.
 */
#include "gst_register_card.h"

#include "core/json.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_collapse.h"
#include "gst_recon/gst_portal_flags.h"
#include "kits/base/app_colors.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>
#include <nlohmann/json.hpp>

namespace gst_screens {

using gst_recon::GstDoc;

QString gstRegisterName(const GstDoc& doc) {
  const QString name = doc.supplierName();
  return name.trimmed().isEmpty() ? doc.supplierGstin() : name;
}

GstTone gstRegisterDocTone(const QString& docType) {
  if (docType == QLatin1String("INV")) return {GstRole::Accent, 0.55};
  return {GstRole::MutedText, 1.0};
}

// The test is for exact zero, so an amount such as 0.001 still goes to the formatter. The result
// carries no rupee sign; the detail rows put one in front, which makes a zero IGST read "₹ —".
QString gstRegisterDash(double amount) {
  return amount == 0 ? QStringLiteral("—") : gst_recon::gstIndianMoney(amount);
}

QString gstRupees(double amount) { return QStringLiteral("₹ ") + gst_recon::gstIndianMoney(amount); }

QString gstRegisterRates(const GstDoc& doc) {
  // Rates print as the portal wrote them (18 and 18.0 differ), so they are read from the kept copy's own
  // record: a carried copy takes its amounts and rates from the document it wraps.
  const GstDoc* own = &doc;
  while (const auto* carried = dynamic_cast<const gst_recon::CarriedGstDoc*>(own)) own = carried->inner().get();
  // By now own points at the innermost document, however many carried copies were wrapped around
  // it. A document that is not a carried copy skips the loop and is read directly.
  const Json& map = own->map();
  const auto at = map.find("taxRates");
  // A missing or non-array "taxRates" gives an empty string, which makes addIf leave the "Rate"
  // row out of the detail.
  if (at == map.end() || !at->is_array()) return {};
  QStringList out;
  // Elements that are not numbers are skipped rather than printed: [18, null, 2.5] gives "18%,
  // 2.5%".
  for (const Json& rate : *at)
    if (rate.is_number()) out << json::textForm(rate) + QLatin1Char('%');
  return out.join(QStringLiteral(", "));
}

// Marks are appended in the order they are shown: type, source, then the conditional ones. The
// type and source marks are present on every card, so the list is never empty.
GstRegisterCard gstRegisterCard(const GstDoc& doc, const QString& sourceFilter) {
  GstRegisterCard c;
  c.title = gstRegisterName(doc);
  c.taxable = gstRupees(doc.taxableValue());
  c.gstin = doc.supplierGstin();
  c.reference = QStringLiteral("·  ") + doc.docNo() + QStringLiteral("  ·  ") + doc.docDate() + QStringLiteral("  ·  ") +
                doc.returnPeriodLabel();
  const GstTone docTone = gstRegisterDocTone(doc.docType());
  const GstTone muted{GstRole::MutedText, 1.0};
  c.bar = docTone;
  c.marks << GstMark{doc.docTypeLabel(), docTone};
  QString source;
  // A document seen in both returns reads "2A + 2B" under "ALL", but under the "2B" or "2A" filter
  // it names just its own source. Any source other than "2B" is labelled "2A".
  if (sourceFilter == QLatin1String("ALL") && doc.seenInBoth())
    source = QStringLiteral("2A + 2B");
  else
    source = doc.source() == QLatin1String("2B") ? QStringLiteral("2B") : QStringLiteral("2A");
  c.marks << GstMark{source, muted};
  if (doc.isAmendment()) c.marks << GstMark{QStringLiteral("Amended"), muted};
  if (doc.reverseCharge()) c.marks << GstMark{QStringLiteral("RCM"), muted};
  // The flag is kept beside the mark because the border needs it too; both come from this one
  // check, so they cannot disagree.
  c.barred = gst_recon::gstCreditBarred(doc.itcAvailable());
  if (c.barred) c.marks << GstMark{QStringLiteral("ITC not available"), {GstRole::Danger, 1.0}};
  if (gst_recon::gstSupplierNotFiled3B(doc.supplierFiledGstr3B()))
    c.marks << GstMark{QStringLiteral("3B not filed"), {GstRole::Warning, 1.0}};
  c.tax = QStringLiteral("tax ") + gstRupees(doc.totalTax());
  return c;
}

namespace {

QString yesNo(bool v) { return v ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Adds a row only when there is a value, so optional fields leave no blank line. The test is for
// an empty string, not a blank one: a value of spaces still gets its row.
void addIf(GstDetailBlock& block, const char* label, const QString& value, bool copy = false) {
  if (!value.isEmpty()) block.entries << GstDetailEntry{QString::fromUtf8(label), value, copy};
}

}  // namespace

// Blocks and entries are appended in display order. Rows added with << appear even when their
// value is empty, while those going through addIf disappear, so moving a field from one to the
// other changes what the reader sees.
GstRegisterDetail gstRegisterDetail(const GstDoc& doc) {
  GstRegisterDetail d;
  if (gst_recon::gstCreditBarred(doc.itcAvailable())) {
    const QString reason = doc.itcNotAvailableReason();
    // The portal's own reason is shown when there is one; otherwise a general sentence stands in,
    // so the banner never ends in a bare dash.
    d.banners << GstDetailBanner{QStringLiteral("block"), GstRole::Danger,
                                 reason.isEmpty() ? QStringLiteral("Input credit is not available on this document.")
                                                  : QStringLiteral("ITC not available — ") + reason};
  }
  if (gst_recon::gstSupplierNotFiled3B(doc.supplierFiledGstr3B()))
    d.banners << GstDetailBanner{QStringLiteral("warning"), GstRole::Warning,
                                 QStringLiteral("Supplier has not filed GSTR-3B for this period. Your credit may be questioned.")};

  GstDetailBlock tax{QStringLiteral("Tax breakdown"), {}};
  // IGST, CGST and SGST keep their rows at zero and show a dash, so the three can be compared at a
  // glance. Cess gets a row only when it is not 0.
  tax.entries << GstDetailEntry{QStringLiteral("Taxable"), gstRupees(doc.taxableValue())}
              << GstDetailEntry{QStringLiteral("IGST"), QStringLiteral("₹ ") + gstRegisterDash(doc.igst())}
              << GstDetailEntry{QStringLiteral("CGST"), QStringLiteral("₹ ") + gstRegisterDash(doc.cgst())}
              << GstDetailEntry{QStringLiteral("SGST"), QStringLiteral("₹ ") + gstRegisterDash(doc.sgst())};
  if (doc.cess() != 0) tax.entries << GstDetailEntry{QStringLiteral("Cess"), gstRupees(doc.cess())};
  tax.entries << GstDetailEntry{QStringLiteral("Total tax"), gstRupees(doc.totalTax())}
              << GstDetailEntry{QStringLiteral("Invoice value"), gstRupees(doc.invoiceValue())};
  addIf(tax, "Rate", gstRegisterRates(doc));
  d.blocks << tax;

  GstDetailBlock supplier{QStringLiteral("Supplier"), {}};
  const QString name = doc.supplierName();
  // Unlike the card title, a blank name becomes a dash here instead of the GSTIN, because the
  // GSTIN has its own row directly below.
  supplier.entries << GstDetailEntry{QStringLiteral("Name"), name.trimmed().isEmpty() ? QStringLiteral("—") : name}
                   << GstDetailEntry{QStringLiteral("GSTIN"), doc.supplierGstin(), true};
  addIf(supplier, "State", doc.supplierState());
  addIf(supplier, "Filed GSTR-1", doc.supplierFiledGstr1On());
  addIf(supplier, "Filing period", doc.supplierFilingPeriod());
  addIf(supplier, "GSTR-3B", doc.supplierFiledGstr3B());
  d.blocks << supplier;

  GstDetailBlock document{QStringLiteral("Document"), {}};
  document.entries << GstDetailEntry{QStringLiteral("Number"), doc.docNo(), true}
                   << GstDetailEntry{QStringLiteral("Date"), doc.docDate()}
                   << GstDetailEntry{QStringLiteral("Type"), doc.docTypeLabel()};
  addIf(document, "Supply", doc.supplyType());
  addIf(document, "Place of supply", doc.placeOfSupply());
  // Appended directly between two optional rows to hold its place in the order; a yes/no value is
  // never empty.
  document.entries << GstDetailEntry{QStringLiteral("Reverse charge"), yesNo(doc.reverseCharge())};
  addIf(document, "Port", doc.portCode());
  d.blocks << document;

  GstDetailBlock source{QStringLiteral("Source"), {}};
  // This names the return the record came from, while the two "In GSTR" rows below tell where it
  // was seen. A 2B record also seen in 2A reads "GSTR-2B" here and "Yes" in both rows.
  source.entries << GstDetailEntry{QStringLiteral("Return"),
                                   doc.source() == QLatin1String("2B") ? QStringLiteral("GSTR-2B") : QStringLiteral("GSTR-2A")}
                 << GstDetailEntry{QStringLiteral("Period"), doc.returnPeriodLabel()}
                 << GstDetailEntry{QStringLiteral("Financial year"), doc.financialYear()}
                 << GstDetailEntry{QStringLiteral("In GSTR-2A"), yesNo(doc.seenIn2A())}
                 << GstDetailEntry{QStringLiteral("In GSTR-2B"), yesNo(doc.seenIn2B())};
  addIf(source, "ITC available", doc.itcAvailable());
  if (!doc.supplierNameSource().isEmpty()) source.entries << GstDetailEntry{QStringLiteral("Name from"), QStringLiteral("GSTR-2B")};
  d.blocks << source;

  // The original number decides whether the block exists; an original date without a number adds
  // nothing.
  if (!doc.originalDocNo().isEmpty()) {
    GstDetailBlock amends{QStringLiteral("Amends"), {}};
    amends.entries << GstDetailEntry{QStringLiteral("Original number"), doc.originalDocNo(), true};
    addIf(amends, "Original date", doc.originalDocDate());
    d.blocks << amends;
  }
  return d;
}

// The role is resolved for the brightness first and faded afterwards, so one opacity serves both
// light and dark.
QColor gstToneColor(const GstTone& tone, bool dark) {
  return AppColors::faded(gstRoleColor(tone.role, dark), tone.opacity);
}

// The colours in the map are final values, not roles, so a map made for light has to be built
// again when the brightness changes. The keys are the names the views look up.
QVariantMap gstRegisterCardVariant(const GstRegisterCard& c, bool dark) {
  QVariantList marks;
  for (const GstMark& m : c.marks) marks << QVariantMap{{"text", m.text}, {"color", gstToneColor(m.tone, dark)}};
  return {{"title", c.title},   {"taxable", c.taxable}, {"gstin", c.gstin},
          {"reference", c.reference}, {"marks", marks}, {"tax", c.tax},
          {"barColor", gstToneColor(c.bar, dark)}, {"barred", c.barred}};
}

// Banners carry a role without an opacity, so their colour is used unfaded.
QVariantMap gstRegisterDetailVariant(const GstRegisterDetail& d, bool dark) {
  QVariantList banners, blocks;
  for (const GstDetailBanner& b : d.banners)
    banners << QVariantMap{{"icon", b.icon}, {"color", gstRoleColor(b.role, dark)}, {"text", b.text}};
  for (const GstDetailBlock& b : d.blocks) {
    QVariantList entries;
    for (const GstDetailEntry& e : b.entries)
      entries << QVariantMap{{"label", e.label}, {"value", e.value}, {"copy", e.copy}};
    blocks << QVariantMap{{"title", b.title}, {"entries", entries}};
  }
  return {{"banners", banners}, {"blocks", blocks}};
}

}  // namespace gst_screens
