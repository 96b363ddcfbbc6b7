#pragma once
// A question answered by one row of another question's answer: its listing and where the row comes from.
#include "final_records/final_question_listing.h"

class FinalRowDrillDoor {
 public:
  FinalRowDrillDoor(FinalQuestionListing listing, QString parent, QString identityField);

  // Every key is a required text; throws FormatError otherwise.
  static FinalRowDrillDoor fromJson(const Json& map);

  const FinalQuestionListing& listing() const { return listing_; }
  const QString& parent() const { return parent_; }
  const QString& identityField() const { return identityField_; }

 private:
  FinalQuestionListing listing_;
  QString parent_;
  QString identityField_;
};
