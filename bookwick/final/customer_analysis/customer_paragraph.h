#pragma once
// The roles of an information sheet's paragraphs, as the sheets compare them (CustomerParagraph.Title).
#include <QObject>
#include <QtQml/qqmlregistration.h>

class CustomerParagraph : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("CustomerParagraph holds the paragraph roles")
 public:
  enum Role { Body, Title, Name };
  Q_ENUM(Role)
};
