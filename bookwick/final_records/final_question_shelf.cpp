/*
 * Builds a tree of shelves from nested maps with an explicit stack, holding one Frame for each
 * shelf still open. A finished shelf is appended to its parent's frame, so sections keep their
 * order in the reply, and the last frame popped gives the result.
 */
#include "final_records/final_question_shelf.h"

#include "final_records/records_json.h"

#include <nlohmann/json.hpp>

#include <vector>

FinalQuestionShelf::FinalQuestionShelf(QString title, QList<FinalQuestionShelf> sections,
                                       QList<FinalQuestionListing> questions)
    : title_(std::move(title)), sections_(std::move(sections)), questions_(std::move(questions)) {}

namespace {

// `map` and `sections` only borrow from the input, which must outlive the loop.
struct Frame {
  const Json* map;
  const Json* sections;
  size_t next = 0;
  QString title;
  QList<FinalQuestionListing> questions;
  QList<FinalQuestionShelf> built;
};

Frame open(const Json& map) {
  using namespace records_json;
  requireObject(map, "shelf");
  Frame f{&map, &requiredList(map, "sections"), 0, {}, {}, {}};
  f.title = requiredText(map, "title");
  for (const Json& q : requiredList(map, "questions")) f.questions.append(FinalQuestionListing::fromJson(q));
  return f;
}

}  // namespace

FinalQuestionShelf FinalQuestionShelf::fromJson(const Json& map) {
  std::vector<Frame> stack;
  stack.push_back(open(map));
  for (;;) {
    Frame& top = stack.back();
    if (top.next < top.sections->size()) {
      // The record itself nests (and is freed) recursively, so its depth is bounded like the JSON reader's.
      if (stack.size() >= size_t(FinalQuestionShelf::kMaxDepth)) records_json::fail(QStringLiteral("shelves nest too deep"));
      // `next` advances before the push, because push_back may move the frames and leave `top`
      // dangling; the next round fetches it again.
      const Json& child = (*top.sections)[top.next++];
      stack.push_back(open(child));
      continue;
    }
    // The frame's contents are moved out first, since pop_back destroys it.
    FinalQuestionShelf done(std::move(top.title), std::move(top.built), std::move(top.questions));
    stack.pop_back();
    if (stack.empty()) return done;
    stack.back().built.append(std::move(done));
  }
}
