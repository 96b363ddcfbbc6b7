#pragma once
// Tables of replies changed one way each, and the sentence a call's check refuses each with.
#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// A reply changed one way, and the sentence its call's check refuses it with ("" where it passes).
struct ReplyMutation {
  const char* what;
  std::function<void(Json&)> mutate;
  const char* sentence;
};

// The sentence `check()` refuses with, or nothing where it passes.
template <class Check>
QString refusalSentence(Check check) {
  try {
    check();
    return {};
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

// Each mutation made on a fresh reply from `fresh`, refused by `refusal` with its sentence.
inline void expectEachRefusal(const std::vector<ReplyMutation>& cases, const std::function<Json()>& fresh,
                              const std::function<QString(const Json&)>& refusal) {
  for (const ReplyMutation& c : cases) {
    Json r = fresh();
    c.mutate(r);
    EXPECT_EQ(refusal(r), QString::fromUtf8(c.sentence)) << c.what;
  }
}
