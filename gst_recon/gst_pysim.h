#pragma once
// Values that must equal the server's engine digit for digit: a text similarity ratio (Ratcliff/Obershelp
// over code points, pruning elements that are popular in the second text from 200 code points up) and a
// case identifier hashed from a canonical, ASCII-only JSON text.
#include <QString>
#include <QStringList>
#include <vector>

namespace gst_recon {

// 0.0 to 1.0; not symmetric: the second text is indexed and pruned.
double gstPyRatio(const QString& a, const QString& b);
// Whether gstPyRatio of the two could reach `least`: the ratio counts matched characters, so it is at most
// that of the characters the two share, counted with their repeats. Texts past ASCII always could.
bool gstPyRatioCouldReach(const QString& a, const QString& b, double least);
// "CR-" and the first 14 hex digits, upper case, of SHA-256 over the identity document.
QString gstPyCandidateId(const QStringList& bookKeys, const QString& kind, const QStringList& portalKeys);

// Parts exposed for tests.
std::vector<char32_t> gstCodePoints(const QString& text);
qint64 matchingCharacters(const std::vector<char32_t>& a, const std::vector<char32_t>& b);
QString pyJsonString(const QString& text);
QString pyJsonList(const QStringList& items);
QString gstPyIdentityDocument(const QStringList& bookKeys, const QString& kind, const QStringList& portalKeys);

}  // namespace gst_recon
