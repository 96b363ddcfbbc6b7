#pragma once
// State kept with one PostgreSQL connection (libpq's instance data), made on first use and freed with the
// connection.
#include <libpq-events.h>
#include <libpq-fe.h>

namespace cloud_standin {

template <typename T>
int connectionDataEvents(PGEventId event, void* info, void*) {
  if (event == PGEVT_CONNDESTROY)
    delete static_cast<T*>(PQinstanceData(static_cast<PGEventConnDestroy*>(info)->conn, connectionDataEvents<T>));
  return 1;
}

// The connection's T, made the first time it is asked for; nullptr where libpq will not keep it.
template <typename T>
T* connectionData(PGconn* conn, const char* name) {
  if (auto* data = static_cast<T*>(PQinstanceData(conn, connectionDataEvents<T>))) return data;
  if (!PQregisterEventProc(conn, connectionDataEvents<T>, name, nullptr)) return nullptr;
  auto* data = new T;
  if (!PQsetInstanceData(conn, connectionDataEvents<T>, data)) {
    delete data;
    return nullptr;
  }
  return data;
}

}  // namespace cloud_standin
