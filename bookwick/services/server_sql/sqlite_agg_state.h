#pragma once
// Aggregate state lives behind one pointer in SQLite's aggregate context; xFinal frees it (SQLite calls
// xFinal for every aggregate it started, also when the statement fails).
#include <new>
#include <sqlite3.h>

template <class State>
State* aggState(sqlite3_context* ctx, bool create) {
  auto** slot = static_cast<State**>(sqlite3_aggregate_context(ctx, create ? int(sizeof(State*)) : 0));
  if (!slot) {
    if (create) throw std::bad_alloc();
    return nullptr;
  }
  if (!*slot && create) *slot = new State();
  return *slot;
}

template <class State>
void aggFree(sqlite3_context* ctx) {
  auto** slot = static_cast<State**>(sqlite3_aggregate_context(ctx, 0));
  if (slot && *slot) {
    delete *slot;
    *slot = nullptr;
  }
}
