#pragma once
// The statement page of the phone's review as seven collapsible sections, each with its one-line verdict:
// what to open first, month by month, where the money sits, the ITC position, the reconciliation
// statement, what was compared and the notes by supplier. Plain values worked out from the reply; the
// view only lays them out.
#include "services/gst/gst_phone_bvp.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

// Tones as the kit numbers them (BvpTone), and two more for text colours.
namespace bvp_summary_tone {
constexpr int purple = 5;
constexpr int primary = -1;
constexpr int secondary = -2;
}  // namespace bvp_summary_tone

// How an item of a section draws: a gate card, the bars' legend, a month's bars, a group with its value,
// a paragraph, a pill, a statement line, a fact, a block.
class BvpSummaryItemKind : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("An enum")
 public:
  enum Kind { Text, Gate, Legend, Month, Group, Pill, Line, Fact, Block };
  Q_ENUM(Kind)
};

// One item of a section: `kind` says how it draws, the other fields are that kind's.
struct BvpSummaryItem {
  BvpSummaryItemKind::Kind kind = BvpSummaryItemKind::Text;
  QString label, value, detail, headline, body, button, note, right;
  int tone = bvp_summary_tone::primary;
  int valueTone = bvp_summary_tone::primary;
  bool bold = false, purple = false, divider = false, italic = false;
  double books = 0, portal = 0;  // bar shares
  QString action;                // "group:<bucket>" or "questions"
  QVariantMap toMap() const;
};

struct BvpSummarySection {
  QString id, title, answer, sub;
  int answerTone = 4;
  std::vector<BvpSummaryItem> items;
  QVariantMap toMap() const;
};

// None without a view: the page then shows only its "Summary not available yet" card.
std::vector<BvpSummarySection> gstPhoneBvpSummary(const GstPhoneBvp& bvp, const QString& fy, int pendingDecisions,
                                                  const QString& taxBasisLabel);
