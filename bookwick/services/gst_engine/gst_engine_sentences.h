#pragma once
// The engine's and the launcher's failures as one sentence a proprietor can act on. Pure and total.
#include <QString>
#include <exception>
#include <optional>

namespace gst_engine {

// whileDoing fits after "Couldn’t " ("load the register").
QString gstUserMessage(const std::exception* failure, const std::optional<QString>& whileDoing = std::nullopt);
QString gstUserMessage(const std::exception_ptr& failure, const std::optional<QString>& whileDoing = std::nullopt);
// Empty for a blank text: callers then show nothing.
QString gstEngineSentence(const QString& text, const std::optional<QString>& whileDoing = std::nullopt);
QString gstEngineStartSentence(const QString& text);

}  // namespace gst_engine
