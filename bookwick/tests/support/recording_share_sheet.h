#pragma once
// A share sheet that records what it was handed, in order, and offers it as the system's sheet would.
#include "platform/share_sheet.h"

#include <vector>

class RecordingShareSheet final : public ShareSheet {
 public:
  struct Shared {
    QString text;
    QString subject;
  };
  struct SharedFile {
    QByteArray bytes;
    QString mimeType;
    QString subject;
  };
  QCoro::Task<std::optional<QString>> share(QString text, QString subject) override {
    shared.push_back({std::move(text), std::move(subject)});
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<QString>> shareFile(QByteArray bytes, QString mimeType, QString subject) override {
    files.push_back({std::move(bytes), std::move(mimeType), std::move(subject)});
    co_return std::nullopt;
  }
  std::vector<Shared> shared;
  std::vector<SharedFile> files;
};
