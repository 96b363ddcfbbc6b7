/*
 * Folds a list of portal documents into one summary map in a single pass. Each document goes to
 * the overall total, to the block of its document type and to the block of its source, and its
 * flags raise the attention counts. A superseded document is counted in those blocks, but its
 * amounts go only to a separate superseded block, so a block's count can cover more documents than
 * its amounts do. Sums stay unrounded until the map is written.
 */
#include "gst_recon/gst_register_summary.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_portal_doc.h"

#include <QHash>
#include <QSet>
#include <array>
#include <cmath>

namespace gst_recon {

// 0.125 gives 0.13 and -0.125 gives -0.12, where gstPyRound2 rounds the first to 0.12; the two are
// not interchangeable.
double gstRound2(double x) { return std::floor(x * 100 + 0.5) / 100; }

namespace {

// An amount's position here is also its position in Block::amounts and in the arrays passed to
// add(), so the list and those sizes of 7 must change together.
constexpr std::array<const char*, 7> kAmountKeys{"taxableValue", "igst", "cgst", "sgst", "cess", "totalTax",
                                                 "invoiceValue"};

struct Block {
  qint64 count = 0;
  std::array<double, 7> amounts{};

  void add(const std::array<double, 7>& a) {
    for (size_t i = 0; i < a.size(); ++i) amounts[i] += a[i];
  }
  // Rounded once, at the end, never per document.
  Json tidy() const {
    Json out = Json::object();
    out["count"] = count;
    // Three amounts of 0.004 sum to 0.012 and give 0.01; rounded one by one they would give 0.
    for (size_t i = 0; i < kAmountKeys.size(); ++i) out[kAmountKeys[i]] = gstRound2(amounts[i]);
    return out;
  }
};

// Blocks keyed by a text, in the order their keys first occur.
struct Split {
  std::vector<std::pair<QString, Block>> blocks;
  QHash<QString, size_t> index;

  // The reference points into the vector, so a later call with a new key may move the blocks and
  // leave it dangling. The loop below holds one reference from each of two Splits, which cannot
  // disturb each other.
  Block& at(const QString& key) {
    const auto it = index.constFind(key);
    if (it != index.constEnd()) return blocks[*it].second;
    // The size before the append is the position the new block is about to take, so this must
    // precede emplace_back.
    index.insert(key, blocks.size());
    blocks.emplace_back(key, Block{});
    return blocks.back().second;
  }
  Json toJson() const {
    Json out = Json::object();
    for (const auto& [key, block] : blocks) out[json::toStd(key)] = block.tidy();
    return out;
  }
};

}  // namespace

Json gstSummariseRegister(const std::vector<GstDocPtr>& docs) {
  Block total, superseded;
  Split byDocType, bySource;
  QSet<QString> suppliers;
  double netTaxable = 0, netTax = 0;
  qint64 itcBlocked = 0, notFiled = 0, amendments = 0, reverseCharge = 0, headMismatch = 0, notTied = 0,
         afterCancellation = 0;
  for (size_t i = 0; i < docs.size(); ++i) {
    gstPrefetchDocMapsAhead(docs, i);
    const GstDoc& d = *docs[i];
    Block& type = byDocType.at(d.s("docType"));
    Block& source = bySource.at(d.s("source"));
    ++total.count;
    ++type.count;
    ++source.count;
    std::array<double, 7> a{};
    for (size_t i = 0; i < kAmountKeys.size(); ++i) a[i] = d.d(kAmountKeys[i]);
    if (d.b("isSuperseded")) {
      ++superseded.count;
      superseded.add(a);
    } else {
      total.add(a);
      type.add(a);
      source.add(a);
    }
    // The signed sums take in superseded documents too, with whatever their signed fields hold.
    netTaxable += d.d("signedTaxableValue");
    netTax += d.d("signedTotalTax");
    const QString gstin = d.s("supplierGstin");
    // A document without a GSTIN adds no supplier, and a repeated GSTIN counts once.
    if (!gstin.isEmpty()) suppliers.insert(gstin);
    // A comparison adds 1 or 0. Only the exact text "No" counts, so an empty or differently
    // written value does not.
    itcBlocked += d.s("itcAvailable") == QLatin1String("No");
    notFiled += d.s("supplierFiledGstr3B") == QLatin1String("Not filed");
    amendments += d.b("isAmendment");
    reverseCharge += d.b("reverseCharge");
    headMismatch += d.b("taxHeadMismatch");
    notTied += !d.b("valueTiesOut");
    afterCancellation += d.b("invoicedAfterCancellation");
  }
  // For an empty list the total is a block of zeros and both splits are empty objects.
  Json out = Json::object();
  out["total"] = total.tidy();
  out["byDocType"] = byDocType.toJson();
  out["bySource"] = bySource.toJson();
  out["net"] = Json{{"taxableValue", gstRound2(netTaxable)}, {"totalTax", gstRound2(netTax)}};
  out["suppliers"] = qint64(suppliers.size());
  out["itcBlocked"] = itcBlocked;
  out["supplier3BNotFiled"] = notFiled;
  out["amendments"] = amendments;
  out["reverseCharge"] = reverseCharge;
  out["taxHeadMismatch"] = headMismatch;
  out["valueDoesNotTie"] = notTied;
  out["afterCancellation"] = afterCancellation;
  out["superseded"] = superseded.count;
  out["supersededTotal"] = superseded.tidy();
  return out;
}

}  // namespace gst_recon
