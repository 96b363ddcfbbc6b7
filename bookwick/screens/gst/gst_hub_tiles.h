#pragma once
// The GST hub's action tiles under the picker, the band about held portal files that could not be read,
// and where each tile, a supplier row, a month of the grid and a year of the ITC window lead. The pages
// are named by kind with the properties they open with; the hub maps a kind to its screen id.
#include "gst_register_card.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <variant>

namespace gst_engine {
class GstMonthStat;
}

// The feature tile as the hub's view draws it: its words and its tones as colours of one brightness.
struct GstHubTileLook {
  Q_GADGET
  QML_VALUE_TYPE(gstHubTileLook)
  Q_PROPERTY(bool open MEMBER open)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString subtitle MEMBER subtitle)
  Q_PROPERTY(QString trailing MEMBER trailing)
  Q_PROPERTY(QColor iconColor MEMBER iconColor)
  Q_PROPERTY(QColor iconGround MEMBER iconGround)
  Q_PROPERTY(QColor ground MEMBER ground)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor titleColor MEMBER titleColor)
  Q_PROPERTY(QColor trailingColor MEMBER trailingColor)

 public:
  bool open = true;
  QString icon, subtitle, trailing;
  QColor iconColor, iconGround, ground, border, titleColor, trailingColor;
  bool operator==(const GstHubTileLook&) const = default;
};

// The band's texts: its title and body, the first six file names and "and <n> more".
struct GstHubBandTexts {
  Q_GADGET
  QML_VALUE_TYPE(gstHubBandTexts)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString body MEMBER body)
  Q_PROPERTY(QStringList names MEMBER names)
  Q_PROPERTY(QString more MEMBER more)

 public:
  QString title, body;
  QStringList names;
  QString more;
  bool operator==(const GstHubBandTexts&) const = default;
};

namespace gst_screens {

// "1 portal file", "<n> portal files".
QString gstUnreadableFilesLabel(qint64 unreadableFiles);
inline bool gstPortalIncomplete(qint64 unreadableFiles) { return unreadableFiles > 0; }

struct GstFeatureTile {
  bool open = true;
  QString icon;      // "fact-check" open, "lock" closed
  QString subtitle;  // what the comparison does, or why it is closed
  QString trailing;  // "arrow-forward" open, "block" closed
  GstTone iconTone, ground, border, titleTone, trailingTone;
};
GstFeatureTile gstFeatureTile(qint64 unreadableFiles);

struct GstIncompleteBand {
  QString title;
  QString body;
  QStringList names;  // the first six
  QString more;       // "and <n> more", or empty
};
GstIncompleteBand gstIncompleteBand(qint64 unreadableFiles, const QStringList& fileList);

// The error note Books vs Portal leaves when it refuses to open.
QString gstBooksMatchRefusal(qint64 unreadableFiles);

enum class GstHubPage { Register, Reconciliation, BooksMatch };
struct GstPageOpen {
  GstHubPage page;
  QVariantMap properties;
  bool operator==(const GstPageOpen&) const = default;
};
// Books vs Portal: nothing without a company, the page when every held file was read, else the refusal.
using GstBooksMatchOutcome = std::variant<std::monostate, GstPageOpen, QString>;
GstBooksMatchOutcome gstOpenBooksMatch(const std::optional<QString>& selectedId, qint64 unreadableFiles);
std::optional<GstPageOpen> gstOpenReconciliation(const std::optional<QString>& selectedId);
// The register on one year with no supplier; nothing without a company or a year.
std::optional<GstPageOpen> gstOpenRegisterForYear(const std::optional<QString>& selectedId, const QString& financialYear);
// The register on the month's whole financial year.
std::optional<GstPageOpen> gstOpenRegisterForMonth(const std::optional<QString>& selectedId,
                                                   const gst_engine::GstMonthStat& month);
// The register on one supplier over all years.
std::optional<GstPageOpen> gstOpenRegisterForSupplier(const std::optional<QString>& selectedId, const QString& gstin);

// For the views.
GstHubTileLook gstFeatureTileLook(const GstFeatureTile& tile, bool dark);
GstHubBandTexts gstIncompleteBandTexts(const GstIncompleteBand& band);

}  // namespace gst_screens
