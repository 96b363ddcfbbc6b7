#pragma once
// The shared vocabulary of the phone's GST pages (books against portal, register, cross-check): five tones
// and their colours, the words of a row's review state, the four summary tiles worked out from the rows, the
// financial year's first and last day, money text, the three report descriptions, and the choice sheet.
// Nothing here loads or keeps state; the QML pieces beside it (BvpPhone*.qml) draw from these.
#include "gst_recon/gst_bucket.h"
#include "gst_recon/gst_bvp_row.h"
#include "kits/base/app_colors.h"
#include "services/gst/gst_phone_bvp.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class DialogHost;
enum class GstReviewStatus;
namespace gst_recon {
struct GstBooksMatchView;
}

enum class BvpTone { info, warning, danger, success, neutral };

// (background, text) in the app's brightness now.
std::pair<QColor, QColor> bvpToneColors(BvpTone tone);
std::pair<QColor, QColor> bvpToneColors(BvpTone tone, bool dark);
QString bvpPhoneStateWords(GstReviewStatus status);
BvpTone bvpPhoneStatusTone(GstReviewStatus status);
// The tone of a label chip of `gstRowChips` by its rank.
BvpTone bvpPhoneChipTone(int rank);

struct BvpPhoneTileData {
  QString label;
  std::optional<QString> figure;
  QString line;
  QString note;
  std::optional<BvpTone> tone;
  gst_recon::GstBucket bucket = gst_recon::GstBucket::matched;
  bool provisional = false;
};
// The four tiles in order: input tax exposed, in 2A not in books, amount mismatch, matched.
std::vector<BvpPhoneTileData> bvpPhoneTiles(const std::vector<gst_recon::GstBvpRow>& rows,
                                            const gst_recon::GstBooksMatchView* view);
// The same from the rows' totals.
std::vector<BvpPhoneTileData> bvpPhoneTiles(const GstPhoneBvpTally& tally, const gst_recon::GstBooksMatchView* view);

// "2017-18" → ("2017-04-01", "2018-03-31"); the start year is 0 when the part before "-" is no number.
std::pair<QString, QString> gstFyRange(const QString& fy);
// "1 Apr 2024 – 31 Mar 2025", as the year chips show a year.
QString gstFyRangeLabel(const QString& fy);
// "₹ " and the amount in Indian grouping with two decimals.
QString gstPhoneMoney(double amount);
// "<n> <word>" with "s" unless n is exactly 1.
QString bvpPhoneCounted(qint64 n, const QString& word);

// One pill of a row card: a chip of `gstRowChips`, the "+<n>" of the rest, or the purple unsynced month.
struct BvpPhonePillData {
  QString label;
  BvpTone tone = BvpTone::neutral;
  bool purple = false;
  bool operator==(const BvpPhonePillData&) const = default;
};

// What a reconciliation row's card shows, top to bottom. `statusWords` is empty for a row not looked at.
struct BvpPhoneRowCardData {
  QString title;
  QString statusWords;
  BvpTone statusTone = BvpTone::neutral;
  QString meta;
  std::vector<BvpPhonePillData> pills;
  QString narration;
  QString settled;
  QString books;
  QString portal;
};
// `provisionalMonth`: the label of the row's month when Tally has not synced it.
BvpPhoneRowCardData bvpPhoneRowCard(const gst_recon::GstBvpRow& row, GstReviewStatus status,
                                    const std::optional<QString>& provisionalMonth);
// The card for `BvpPhoneRowCard.qml`'s `card`: title, statusWords, statusTone, meta, pills ({label, tone,
// purple}), narration, settled, books, portal.
QVariantMap bvpPhoneRowCardMap(const BvpPhoneRowCardData& card);

struct GstReportWords {
  QString title, tagline, description;
};
const GstReportWords& gstReportWordsBooksMatch();
const GstReportWords& gstReportWordsCrossCheck();
const GstReportWords& gstReportWordsRegister();

// One key and label per choice, in order.
using BvpPhoneChoices = std::vector<std::pair<QString, QString>>;
// The bottom sheet of choices with `current` ticked: the key tapped, none when dismissed.
QCoro::Task<std::optional<QString>> showBvpPhoneChoice(DialogHost* dialogs, QString current, BvpPhoneChoices choices,
                                                       QString title);
// The year chip's choice: the years offered (`fy` alone when `years` is empty), "FY " + each.
BvpPhoneChoices bvpPhoneYearChoices(const QStringList& years);
// What a year chip offers: `years`, or `fy` alone when empty.
QStringList bvpPhoneYearsOffered(const QString& fy, const QStringList& years);

// The tones and colour pairs for QML, following the app's brightness.
class BvpPhoneTones : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  Q_PROPERTY(QColor purpleFill READ purpleFill NOTIFY changed)
  Q_PROPERTY(QColor purpleText READ purpleText CONSTANT)
  Q_PROPERTY(QColor selectedFill READ selectedFill NOTIFY changed)
  Q_PROPERTY(QColor selectedInk READ selectedInk NOTIFY changed)

 public:
  enum class Tone { Info, Warning, Danger, Success, Neutral };
  Q_ENUM(Tone)
  explicit BvpPhoneTones(QObject* parent = nullptr);
  int revision() const { return revision_; }
  Q_INVOKABLE QColor background(int tone) const;
  Q_INVOKABLE QColor text(int tone) const;
  QColor purpleFill() const;
  QColor purpleText() const { return AppColors::stockViolet(); }
  QColor selectedFill() const;
  QColor selectedInk() const { return text(int(Tone::Info)); }

 Q_SIGNALS:
  void changed();

 private:
  int revision_ = 0;
};
