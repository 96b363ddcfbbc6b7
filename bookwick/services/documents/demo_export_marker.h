#pragma once
// The sample marking of every PDF made while a built-in sample company is open: a file-name prefix, a page
// theme whose background is a faint "SAMPLE" watermark, a banner for the top of the first page and a footer
// line. Each member looks at the active sample when called; with none active it gives the unmarked result.
#include "services/pdf_kit/pdf_kit.h"

#include <QList>
#include <QMarginsF>
#include <QString>
#include <functional>
#include <optional>

class DemoExportMarker {
 public:
  DemoExportMarker() = delete;

  // What the marking names of the open sample.
  struct Sample {
    QString companyName;
    QString businessLabel;
    QString periodLabel;
  };
  using Source = std::function<std::optional<Sample>()>;
  // The program reads demo mode; tests set their own. An empty source restores demo mode's.
  static void setSource(Source source);
  static std::optional<Sample> activeSample();

  static QString filePrefix();
  static pdf_kit::PageTheme pageTheme(std::optional<QMarginsF> margin = std::nullopt);
  static std::function<void(QPainter&, const QRectF&)> pageBackground();
  static QList<pdf_kit::NodePtr> withBanner(const QList<pdf_kit::NodePtr>& parts);
  static pdf_kit::NodePtr headerBanner();
  static pdf_kit::NodePtr footerLine();

  static constexpr qreal kA4Width = 595.275590551181;
  static constexpr qreal kA4Height = 841.8897637795275;
  static constexpr qreal kA4Margin = 56.69291338582677;
};
