#pragma once
// One register document as a card and as its opened detail: every text, mark and colour role, made from
// the document's getters alone, so a carried copy (with fields taken from its dropped twin) reads the same.
#include "gst_recon/gst_portal_doc.h"
#include "gst_roles.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace gst_screens {

// A colour by its role, faded to `opacity`.
struct GstTone {
  GstRole role = GstRole::MutedText;
  double opacity = 1.0;
  bool operator==(const GstTone&) const = default;
};

struct GstMark {
  QString text;
  GstTone tone;
  bool operator==(const GstMark&) const = default;
};

struct GstRegisterCard {
  QString title;    // the supplier label
  QString taxable;  // "₹ " and the taxable value
  QString gstin;
  QString reference;  // "·  <no>  ·  <date>  ·  <period>"
  QList<GstMark> marks;
  QString tax;  // "tax ₹ " and the total tax
  GstTone bar;  // the leading mark
  bool barred = false;  // the card's border takes the danger colour at 35 %
};

struct GstDetailEntry {
  QString label;
  QString value;
  bool copy = false;
  bool operator==(const GstDetailEntry&) const = default;
};

struct GstDetailBlock {
  QString title;
  QList<GstDetailEntry> entries;
};

struct GstDetailBanner {
  QString icon;  // "block" or "warning"
  GstRole role;
  QString text;
};

struct GstRegisterDetail {
  QList<GstDetailBanner> banners;
  QList<GstDetailBlock> blocks;
};

// `supplierName` when it is not blank (untrimmed), else the GSTIN.
QString gstRegisterName(const gst_recon::GstDoc& doc);
// The accent at 55 % for invoices, the muted colour for every other type.
GstTone gstRegisterDocTone(const QString& docType);
// "—" for exactly 0, else the amount in Indian grouping.
QString gstRegisterDash(double amount);
// "₹ " and the amount in Indian grouping.
QString gstRupees(double amount);
// Each rate as the number stands in the document ("18", "2.5", "18.0") with "%", joined by ", ".
QString gstRegisterRates(const gst_recon::GstDoc& doc);

// `sourceFilter` is the register's source filter: only under "ALL" does a document seen in both say so.
GstRegisterCard gstRegisterCard(const gst_recon::GstDoc& doc, const QString& sourceFilter);
GstRegisterDetail gstRegisterDetail(const gst_recon::GstDoc& doc);

// For the views: colours resolved for the brightness.
QVariantMap gstRegisterCardVariant(const GstRegisterCard& card, bool dark);
QVariantMap gstRegisterDetailVariant(const GstRegisterDetail& detail, bool dark);
QColor gstToneColor(const GstTone& tone, bool dark);

}  // namespace gst_screens
