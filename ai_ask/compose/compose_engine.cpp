/*
 * Resolves the names in a plan's steps and reads a step through its adapter, turning failures into
 * data instead of exceptions. resolveNames yields one name map per step, in step order, and
 * readStep takes such a map with a window and gives back a succeeded or failed run. Failures of a
 * read pass through plainError, which logs the detail and returns a short sentence.
 */
#include "ai_ask/compose/compose_engine.h"

#include "core/log.h"

#include <QHash>

namespace compose {

bool composeIsBooksChangedWhileLoading(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is not allowed, so null is answered first.
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const ServiceCodeError& e) {
    return e.statusCode() == 409 && e.code() == QStringLiteral("receivables_changed");
  } catch (...) {
    return false;
  }
}

namespace detail {

namespace {

QString diagnosticText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ServiceCodeError& e) {
    // The code and message are filled in by one call, so a "%3" inside the code is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2: %3").arg(e.statusCode()).arg(e.code(), e.userMessage());
  } catch (...) {
    return errorText(error);
  }
}

}  // namespace

QString plainError(const std::exception_ptr& error) {
  // The full detail goes to the log, because most branches below replace it with a fixed sentence.
  // The error must not be null, since it is rethrown.
  vlog::print(QStringLiteral("[AI-ASK] composed read failed: ") + diagnosticText(error));
  try {
    std::rethrow_exception(error);
  } catch (const ComposeReadError& e) {
    return e.userMessage();
  } catch (const FormatError&) {
    return QStringLiteral("the answer could not be read");
  } catch (const TransportError&) {
    return QStringLiteral("could not reach the server");
  } catch (const TimeoutError&) {
    return QStringLiteral("took too long to answer");
  } catch (...) {
    return QStringLiteral("could not be loaded");
  }
}

QCoro::Task<ComposeStepRun> readStep(const ComposeAdapter* adapter, ComposeStep step, ComposeEntities names,
                                     ComposeWindow window, ComposePlan plan, QString companyGuid) {
  (void)plan;
  const QString label = adapter->label;
  const ComposeReadFn read = adapter->read;  // the adapter outlives no promise: keep the function itself
  std::exception_ptr failure;
  try {
    // Names and dates are copied, not moved: the request may be sent twice, and the run built
    // afterwards needs the originals.
    const ComposeRequest request({names, step.id(), companyGuid, window->from, window->to});
    std::optional<ComposeRead> got;
    try {
      got.emplace(co_await read(request));
    } catch (...) {
      // Swallows just the books-changed error, leaving got empty. The second read sits after the
      // handler because co_await is not permitted inside a catch block.
      if (!composeIsBooksChangedWhileLoading(std::current_exception())) throw;
    }
    // The books changed while loading: read once more; a second failure is the run's.
    if (!got) got.emplace(co_await read(request));
    // The dates are compared as exact strings, so figures for another period never appear under
    // this window.
    if ((*got)->from == window->from && (*got)->to == window->to)
      co_return ComposeStepRun::succeeded(std::move(step), std::move(window), label, std::move(*got), std::move(names));
    co_return ComposeStepRun::failed(std::move(step), std::move(window), label,
                                     QStringLiteral("the answer came back for a different period than asked"),
                                     std::move(names));
  } catch (...) {
    failure = std::current_exception();
  }
  co_return ComposeStepRun::failed(std::move(step), std::move(window), label, plainError(failure), std::move(names));
}

QString kindWords(const QString& kind) {
  QString out = kind;
  out.replace(QLatin1Char('_'), QLatin1Char(' '));
  return out;
}

QCoro::Task<ComposeNamesResult> resolveNames(QList<ComposeStep> steps, ComposeResolver resolver) {
  QHash<QString, ComposeEntity> cache;
  ComposeNamesResult result;
  for (const ComposeStep& step : steps) {
    ComposeEntities map;
    for (const auto& [kind, raw] : step.names()) {
      // "Ravi Traders" and " ravi traders" under one kind share a key, so the resolver is asked
      // once, with the first spelling. The kind keeps equal names of different kinds apart.
      const QString key = kind + QLatin1Char('|') + raw.trimmed().toLower();
      auto it = cache.constFind(key);
      if (it == cache.constEnd()) {
        std::optional<ComposeEntity> found;
        bool lookupFailed = false;
        try {
          found = co_await resolver(kind, raw);
        } catch (...) {
          lookupFailed = true;
        }
        if (lookupFailed) {
          result.error = QStringLiteral("the %1 \"%2\" could not be looked up just now").arg(kindWords(kind), raw);
          co_return result;
        }
        // No value means nothing was chosen, which gets different words from a lookup that threw.
        // Either one ends the whole resolution at the first problem.
        if (!found) {
          result.error = QStringLiteral("no %1 was chosen for \"%2\"").arg(kindWords(kind), raw);
          co_return result;
        }
        // Inserting may rehash and invalidate the old iterator, so the one returned here replaces
        // it.
        it = cache.insert(key, *found);
      }
      map.insert(kind, *it);
    }
    // A step without names still adds an empty map, which keeps positions in names equal to
    // positions in steps.
    result.names.append(std::move(map));
  }
  co_return result;
}

}  // namespace detail

}  // namespace compose
